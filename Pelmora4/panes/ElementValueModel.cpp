/*
 * Presents the attribute definitions of the selected element's kind as table rows and lets the
 * user set, change or remove the element's own value. Nothing is cached: a read takes the
 * definition by row and searches the element for a value with the same definition index, so the
 * row number is the key to both. setData builds a whole record, stores it in the element and then
 * reports the change to the views and through edited. The element is held as a bare pointer, so
 * SetElement must be called with another one or nullptr before it is destroyed.
 */
#include "ElementValueModel.h"

#include "AttrCellRoles.h"
#include "AttrDefsAccess.h"
#include "AttrEditText.h"

#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "model/ModelEdits.h"
#include "common/TextCodec.h"

ElementValueModel::ElementValueModel(const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent)
    , m_codec(codec)
{
}

void ElementValueModel::SetElement(CDBCElement* element)
{
    beginResetModel();
    m_element = element;
    endResetModel();
}

void ElementValueModel::Reset()
{
    // An empty reset suffices, because the views then ask rowCount again and it reads the current
    // definitions.
    beginResetModel();
    endResetModel();
}

const AttrRecord* ElementValueModel::Definition(int row) const
{
    if (!m_element)
        return nullptr;
    const auto* defs = AttrDefsOfKind(m_element->m_manager, m_element->m_kind);
    // An invalid index has row -1, so this check also covers it. The pointer returned leads into
    // the definition list itself and must not be kept across a change of that list.
    if (!defs || row < 0 || static_cast<size_t>(row) >= defs->size())
        return nullptr;
    return &(*defs)[static_cast<size_t>(row)];
}

std::optional<AttrRecord> ElementValueModel::OwnValue(int row) const
{
    if (!m_element)
        return std::nullopt;
    // The first entry with this index wins. The caller gets a record of its own, and changes to it
    // reach the element through SetAttrValue or AddAttrValue.
    for (const AttrValueEntry& entry : m_element->m_attrValues)
        if (entry.m_defIndex == row)
            return entry.Record();
    return std::nullopt;
}

int ElementValueModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_element)
        return 0;
    const auto* defs = AttrDefsOfKind(m_element->m_manager, m_element->m_kind);
    return defs ? static_cast<int>(defs->size()) : 0;
}

int ElementValueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ElementValueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the Column enum, whose values index this array.
    static const char* const names[] = {"I", "Name", "Default", "PRJ Setting", "Type", "Data"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags ElementValueModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Asks data() for the editor, so the choice by type is made in one place: a type without an
    // editor there is read-only here as well.
    if (index.column() == ColValue && index.data(AttrCellRoles::Editor).toInt() != AttrCellRoles::kNoEditor)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ElementValueModel::data(const QModelIndex& index, int role) const
{
    const AttrRecord* def = Definition(index.row());
    if (!def)
        return {};
    const std::optional<AttrRecord> own = OwnValue(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == ColIndex)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColIndex:
            return QString::number(index.row());
        case ColName:
            return m_codec.ToUnicode(def->m_name);
        case ColDefault:
            return m_codec.ToUnicode(FormatAttrDefault(*def));
        case ColValue:
            // A value not marked as set shows as an empty cell, which keeps it apart from a real
            // 0.
            return own && own->m_valueSet ? m_codec.ToUnicode(FormatAttrValue(*own)) : QString();
        case ColType:
            return m_codec.ToUnicode(def->m_typeText);
        case ColData:
            return m_codec.ToUnicode(FormatAttrRange(*def));
        default:
            return {};
        }
    }
    if (index.column() != ColValue)
        return {};
    switch (role) {
    case AttrCellRoles::Editor:
        switch (def->m_type) {
        case ATTR_ENUM:
            return AttrCellRoles::kCombo;
        case ATTR_INT:
            return 2;
        case ATTR_HEX:
            return 8;
        case ATTR_FLOAT:
            return 3;
        case ATTR_STRING:
            return 4;
        default:
            return AttrCellRoles::kNoEditor;
        }
    case AttrCellRoles::ComboItems: {
        // The extra first entry shifts the enum values by one: with the values Off and On the list
        // has three entries, and a stored 1 (On) is entry 2. setData takes the one off again.
        QStringList items{NoPrjSetting()};
        for (const std::string& text : def->m_enumValues)
            items << m_codec.ToUnicode(text);
        return items;
    }
    case AttrCellRoles::ComboIndex:
        return own ? own->m_valueEnum + 1 : 0;
    default:
        return {};
    }
}

bool ElementValueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const AttrRecord* def = Definition(index.row());
    if (!def || index.column() != ColValue)
        return false;
    const int row = index.row();
    const std::optional<AttrRecord> own = OwnValue(row);
    const bool found = own.has_value();
    // A first value starts as a copy of the definition, so its other fields are filled; a later
    // edit starts from the element's present value and keeps them.
    AttrRecord record = found ? *own : *def;
    // A value the file could not say of this element (an earlier message has its
    // identifier) is refused with the reason, as every editor refuses it.
    auto refusedForItsIdentifier = [this] {
        // Asked just before a value is stored, not on removal, so a value can still be taken away
        // from such an element.
        if (ModelEdits::IsAddressable(*m_element))
            return false;
        MessageBoxes::Show(EditRefusalText(ModelEdits::Refusal::SharedIdentifier, QString()));
        return true;
    };

    if (role == AttrCellRoles::ComboCommit) {
        const int k = value.toInt();
        // Entry 0 means no setting, and so does a negative index: the own value is removed.
        // Without one there is nothing to change, and no signal is emitted.
        if (k <= 0) {
            if (!found)
                return false;
            m_element->RemoveAttrValue(row);
        } else {
            // With two enum values the last valid entry is 2; entry 3 would give index 2 and is
            // rejected.
            if (k - 1 >= static_cast<int>(def->m_enumValues.size()))
                return false;
            if (refusedForItsIdentifier())
                return false;
            record.m_valueEnum = k - 1;
            record.m_valueSet = 1;
            found ? m_element->SetAttrValue(row, record) : m_element->AddAttrValue(row, record);
        }
    } else if (role == Qt::EditRole) {
        const QString text = value.toString();
        // Empty text removes the value, for string attributes too, so an empty string cannot be
        // set this way.
        if (text.isEmpty()) {
            if (!found)
                return false;
            m_element->RemoveAttrValue(row);
        } else {
            if (refusedForItsIdentifier())
                return false;
            bool lossless = true;
            const std::string narrow = m_codec.FromUnicode(text, &lossless);
            // Text the code page cannot hold is refused before the element is touched, so the old
            // value stays.
            if (!lossless) {
                MessageBoxes::Show(m_codec.UnrepresentableMessage());
                return false;
            }
            switch (def->m_type) {
            case ATTR_INT:
                record.m_value = AttrEditText::ToInt(narrow);
                break;
            case ATTR_HEX:
                // The field is signed: an unsigned result from 0x80000000 up turns negative, as
                // 0xFFFFFFFF becomes -1.
                record.m_value = static_cast<int32_t>(AttrEditText::HexToValue(narrow));
                break;
            case ATTR_FLOAT:
                record.m_valueFloat = static_cast<float>(AttrEditText::ToDouble(narrow));
                break;
            case ATTR_ENUM:
                record.m_valueEnum = 0;
                break;
            case ATTR_STRING:
                record.m_valueString = narrow;
                break;
            default:
                return false;
            }
            record.m_valueSet = 1;
            found ? m_element->SetAttrValue(row, record) : m_element->AddAttrValue(row, record);
        }
    } else {
        return false;
    }
    // Reached after a change of the element, since the refusals above return earlier. The whole
    // row is reported; this-> is needed because the parameter hides the index method.
    emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    emit edited();
    return true;
}
