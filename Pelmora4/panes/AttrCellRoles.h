#pragma once

#include <Qt>

// Item roles through which the attribute list models tell the cell delegate which
// in-place editor a cell opens.
namespace AttrCellRoles {
enum : int {
    // int: input mode 0-8 of an edit box, kCombo for the drop-down list, kNoEditor.
    Editor = Qt::UserRole + 1,
    // QStringList: entries of the drop-down list.
    ComboItems,
    // int: the entry selected when the list opens (-1: none).
    ComboIndex,
    // setData role of a drop-down commit (int: the picked entry).
    ComboCommit,
};
constexpr int kCombo = -1;
constexpr int kNoEditor = -2;
} // namespace AttrCellRoles
