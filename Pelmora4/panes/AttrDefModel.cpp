/*
 * Presents one element kind's attribute definitions as table rows, reading them from the manager's
 * list on each call instead of keeping a copy. data() supplies both the cell texts and the editor
 * choices that AttrCellDelegate asks for. setData() changes a working copy and hands it to
 * Commit(), which asks before element values are lost, stores the definition and fits the values.
 * Appending, inserting and removing go through ModelEdits inside the matching begin and end calls,
 * and successful changes emit edited().
 */
#include "AttrDefModel.h"

#include "AttrCellRoles.h"
#include "AttrDefsAccess.h"
#include "AttrEditText.h"

#include "common/MessageBoxes.h"
#include "model/ModelEdits.h"
#include "common/TextCodec.h"

namespace {

// The two arrays run in parallel: entry i of the drop-down list has name i and type i. A new type
// needs an entry at the same place in both, and the literal 5 in EntryOfType and setData must
// follow.
const char* const kTypeNames[] = {"STRING", "ENUM", "INT", "HEX", "FLOAT"};
const int32_t kTypeOfEntry[] = {ATTR_STRING, ATTR_ENUM, ATTR_INT, ATTR_HEX, ATTR_FLOAT};

int EntryOfType(int32_t type)
{
    for (int i = 0; i < 5; ++i)
        if (kTypeOfEntry[i] == type)
            return i;
    // A type that is not in the table gives -1, so the type list opens with nothing selected.
    return -1;
}

} // namespace

AttrDefModel::AttrDefModel(int kind, const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_codec(codec)
{
}

// The rows depend on the manager, so changing it needs a full model reset. A null manager is
// allowed and gives an empty table, because Defs() then returns null.
void AttrDefModel::SetManager(CDBCDataElementManager* manager)
{
    beginResetModel();
    m_manager = manager;
    endResetModel();
}

void AttrDefModel::Reset()
{
    beginResetModel();
    endResetModel();
}

std::vector<AttrRecord>* AttrDefModel::Defs() const
{
    return AttrDefsOfKind(m_manager, m_kind);
}

AttrRecord AttrDefModel::NewDefinition()
{
    AttrRecord record;
    record.m_name = "NEW Attr*";
    record.m_type = ATTR_STRING;
    // The type text must match m_type: the Type column shows the text, while the editors and
    // setData go by the type.
    record.m_typeText = "STRING";
    return record;
}

bool AttrDefModel::Append()
{
    auto* defs = Defs();
    if (!defs)
        return false;
    const int row = static_cast<int>(defs->size());
    // Views must be told before the list grows, so the row number is taken from the old size: with
    // 3 definitions the new one becomes row 3.
    beginInsertRows({}, row, row);
    ModelEdits::InsertAttrDef(*m_manager, m_kind, row, NewDefinition());
    endInsertRows();
    emit edited();
    return true;
}

bool AttrDefModel::InsertBefore(int row)
{
    auto* defs = Defs();
    // A row equal to the size is refused, so an empty list can grow only through Append.
    if (!defs || row < 0 || static_cast<size_t>(row) >= defs->size())
        return false;
    beginInsertRows({}, row, row);
    ModelEdits::InsertAttrDef(*m_manager, m_kind, row, NewDefinition());
    endInsertRows();
    emit edited();
    return true;
}

bool AttrDefModel::Remove(int row)
{
    auto* defs = Defs();
    if (!defs || row < 0 || static_cast<size_t>(row) >= defs->size())
        return false;
    beginRemoveRows({}, row, row);
    // The removal runs through ModelEdits instead of a plain erase, since the elements' values
    // refer to definitions by position and must be renumbered too.
    ModelEdits::RemoveAttrDef(*m_manager, m_kind, row);
    endRemoveRows();
    emit edited();
    return true;
}

int AttrDefModel::rowCount(const QModelIndex& parent) const
{
    const auto* defs = Defs();
    // A valid parent means a question about a cell's children, and table cells have none.
    return parent.isValid() || !defs ? 0 : static_cast<int>(defs->size());
}

int AttrDefModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttrDefModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColIndex:
        return m_kind == KIND_MESSAGE ? QStringLiteral("I2") : m_kind == KIND_SIGNAL ? QStringLiteral("I3") : QStringLiteral("I1");
    case ColName:
        return QStringLiteral("Name");
    case ColDefault:
        return QStringLiteral("Default");
    case ColType:
        return QStringLiteral("Type");
    case ColData:
        return QStringLiteral("Data");
    default:
        return {};
    }
}

Qt::ItemFlags AttrDefModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability follows the Editor role, so the choice of editable cells is made in data()
    // alone.
    if (index.data(AttrCellRoles::Editor).toInt() != AttrCellRoles::kNoEditor)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant AttrDefModel::data(const QModelIndex& index, int role) const
{
    const auto* defs = Defs();
    if (!defs || index.row() < 0 || static_cast<size_t>(index.row()) >= defs->size())
        return {};
    const AttrRecord& def = (*defs)[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == ColIndex)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColIndex:
            return QString::number(index.row());
        case ColName:
            return m_codec.ToUnicode(def.m_name);
        case ColDefault:
            return m_codec.ToUnicode(FormatAttrDefault(def));
        case ColType:
            return m_codec.ToUnicode(def.m_typeText);
        case ColData:
            return m_codec.ToUnicode(FormatAttrRange(def));
        default:
            return {};
        }
    }
    switch (role) {
    // The plain numbers are input modes that the delegate passes on to CSupperEditBase. A default
    // is typed for the numeric types and picked from a list for enumerations; a string default has
    // no editor.
    case AttrCellRoles::Editor:
        switch (index.column()) {
        case ColName:
            return 4;
        case ColDefault:
            switch (def.m_type) {
            case ATTR_INT:
                return 2;
            case ATTR_HEX:
                return 8;
            case ATTR_FLOAT:
                return 3;
            case ATTR_ENUM:
                return AttrCellRoles::kCombo;
            default:
                return AttrCellRoles::kNoEditor;
            }
        case ColType:
            return AttrCellRoles::kCombo;
        case ColData:
            return def.m_type == ATTR_STRING || def.m_type == ATTR_OTHER ? AttrCellRoles::kNoEditor : 7;
        default:
            return AttrCellRoles::kNoEditor;
        }
    case AttrCellRoles::ComboItems: {
        QStringList items;
        // The same role serves two columns: the Type column lists the fixed type names, any other
        // column lists the definition's own enumeration values.
        if (index.column() == ColType) {
            for (const char* name : kTypeNames)
                items << QString::fromLatin1(name);
        } else {
            for (const std::string& text : def.m_enumValues)
                items << m_codec.ToUnicode(text);
        }
        return items;
    }
    case AttrCellRoles::ComboIndex:
        if (index.column() == ColType)
            return EntryOfType(def.m_type);
        return def.m_defaultEnum < 0 || def.m_defaultEnum > static_cast<int>(def.m_enumValues.size()) ? 0
                                                                                                     : def.m_defaultEnum;
    default:
        return {};
    }
}

bool AttrDefModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto* defs = Defs();
    const int row = index.row();
    if (!defs || row < 0 || static_cast<size_t>(row) >= defs->size())
        return false;
    // All edits go into this copy, so each early return below leaves the stored definition
    // untouched.
    AttrRecord working = (*defs)[static_cast<size_t>(row)];

    if (role == AttrCellRoles::ComboCommit) {
        const int k = value.toInt();
        if (index.column() == ColDefault) {
            if (working.m_type != ATTR_ENUM)
                return false;
            // An enumeration default is stored as the position of the picked entry, not as its
            // text.
            working.m_defaultEnum = k;
            working.m_defaultSet = 1;
        } else if (index.column() == ColType) {
            // A pick outside the table, such as -1 for no selection, becomes ATTR_INT, so the
            // EntryOfType lookup below finds an entry.
            const int32_t type = k >= 0 && k < 5 ? kTypeOfEntry[k] : ATTR_INT;
            working.m_type = type;
            working.m_typeText = kTypeNames[EntryOfType(type)];
            // A type pick installs a fresh range and default, even when the type was already set,
            // so earlier limits of that type are lost. INT and HEX have separate limits but share
            // m_default. An enumeration starts with three sample entries and the first as default.
            switch (type) {
            case ATTR_INT:
                working.m_intMin = 0;
                working.m_intMax = 1;
                working.m_default = 0;
                break;
            case ATTR_HEX:
                working.m_hexMin = 0;
                working.m_hexMax = 1;
                working.m_default = 0;
                break;
            case ATTR_FLOAT:
                working.m_floatMin = 0.0;
                working.m_floatMax = 1.0;
                working.m_defaultFloat = 0.0f;
                break;
            case ATTR_ENUM:
                working.m_enumValues = {"enumAttr1", "enumAttr2",
                    m_kind == KIND_MESSAGE || m_kind == KIND_SIGNAL ? "enumAttr1*" : "enumAttr*"};
                working.m_defaultEnum = 0;
                break;
            default:
                working.m_defaultString.clear();
                break;
            }
            working.m_defaultSet = 1;
        } else {
            return false;
        }
    } else if (role == Qt::EditRole) {
        const std::string text = m_codec.FromUnicode(value.toString());
        // The Type column is missing here because it changes through ComboCommit only; typed text
        // for it is refused.
        switch (index.column()) {
        case ColName:
            working.m_name = text;
            break;
        case ColDefault:
            switch (working.m_type) {
            case ATTR_INT:
                working.m_default = AttrEditText::ToInt(text);
                break;
            case ATTR_HEX:
                working.m_default = static_cast<int32_t>(AttrEditText::HexToValue(text));
                break;
            case ATTR_FLOAT:
                working.m_defaultFloat = static_cast<float>(AttrEditText::ToDouble(text));
                break;
            default:
                return false;
            }
            working.m_defaultSet = 1;
            break;
        case ColData:
            if (working.m_type == ATTR_ENUM) {
                working.m_enumValues = AttrEditText::ParseEnum(text);
            } else if (working.m_type == ATTR_INT || working.m_type == ATTR_HEX || working.m_type == ATTR_FLOAT) {
                // The limits are parsed straight into the working copy. On failure the user sees
                // the expected format and the copy is dropped, so a half-read range cannot reach
                // the list.
                if (!AttrEditText::ParseRange(text, working)) {
                    MessageBoxes::Show(QString::fromLatin1(AttrEditText::RangeFormatMessage(working.m_type)), nullptr);
                    return false;
                }
            } else {
                return false;
            }
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    return Commit(row, working);
}

// Relies on setData having checked the manager and the row; neither is tested again here.
bool AttrDefModel::Commit(int row, const AttrRecord& working)
{
    auto* defs = Defs();
    // An unchanged definition counts as success but emits nothing, so opening and confirming a
    // cell does not mark the data as edited.
    if ((*defs)[static_cast<size_t>(row)] == working)
        return true;
    auto elements = ElementsOfKind(m_manager, m_kind);
    // Values that no longer fit the definition go with the change: never silently.
    if (const int doomed = AttrEditText::CountUnfitting(elements, row, working); doomed > 0) {
        // The question shows the stored name, not a newly typed one, because the list has not been
        // changed yet.
        const QString question = QStringLiteral("修改特征定义 %1 会删除 %2 个不再符合定义的特征值。是否继续?")
                                     .arg(m_codec.ToUnicode((*defs)[static_cast<size_t>(row)].m_name))
                                     .arg(doomed);
        if (MessageBoxes::AskYesNo(question) != MessageBoxes::Answer::Yes) {
            // Nothing was stored, but the signal makes the views read the row again and show the
            // old definition.
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            return false;
        }
    }
    (*defs)[static_cast<size_t>(row)] = working;
    // The values are fitted only after the user agreed and the definition was stored. Both signals
    // follow, so listeners find definition and values already consistent.
    AttrEditText::FitValues(elements, row, working);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit edited();
    return true;
}
