/*
 * Five line edits hold a signal's scaling numbers and unit as text. Load formats the numbers into
 * the fields and remembers the unit in two forms, its original bytes and the text shown for them.
 * Read parses the fields back, and compares the unit with the remembered text to decide between
 * the original bytes and a fresh encoding.
 */
#include "CSIGDataProperty.h"

#include "EditorTexts.h"
#include "common/TextCodec.h"

#include <QFormLayout>
#include <QLineEdit>

CSIGDataProperty::CSIGDataProperty(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_factor(new QLineEdit(this))
    , m_offset(new QLineEdit(this))
    , m_minimum(new QLineEdit(this))
    , m_maximum(new QLineEdit(this))
    , m_unit(new QLineEdit(this))
{
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("比例因子："), m_factor);
    form->addRow(QStringLiteral("偏移量："), m_offset);
    form->addRow(QStringLiteral("最小值："), m_minimum);
    form->addRow(QStringLiteral("最大值："), m_maximum);
    form->addRow(QStringLiteral("物理单位："), m_unit);
    Load(SignalEdits::SignalNumbers{0.0, 0.0, 0.0, 0.0, {}});
}

void CSIGDataProperty::Load(const SignalEdits::SignalNumbers& numbers)
{
    m_factor->setText(EditorTexts::NumberText(numbers.factor));
    m_offset->setText(EditorTexts::NumberText(numbers.offset));
    m_minimum->setText(EditorTexts::NumberText(numbers.minimum));
    m_maximum->setText(EditorTexts::NumberText(numbers.maximum));
    m_unit->setText(m_codec.ToUnicode(numbers.unit));
    m_loadedUnit = numbers.unit;
    m_loadedUnitText = m_unit->text();
}

bool CSIGDataProperty::Read(SignalEdits::SignalNumbers& numbers, QString& error) const
{
    // The order here is the order of checking. Values are written as they pass, so after a false
    // return `numbers` may be partly overwritten and must be dropped.
    const std::pair<QLineEdit*, double*> fields[] = {
        {m_factor, &numbers.factor},
        {m_offset, &numbers.offset},
        {m_minimum, &numbers.minimum},
        {m_maximum, &numbers.maximum},
    };
    for (const auto& [edit, value] : fields) {
        if (!EditorTexts::ReadNumber(edit->text(), *value)) {
            error = EditorTexts::NotANumber();
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    bool lossless = true;
    // Untouched text returns the loaded bytes without encoding, so a unit that would not survive
    // the round trip through the codec neither changes nor gets refused. `lossless` can turn false
    // only for edited text.
    numbers.unit = m_unit->text() == m_loadedUnitText ? m_loadedUnit : m_codec.FromUnicode(m_unit->text(), &lossless);
    if (!lossless) {
        error = m_codec.UnrepresentableMessage();
        m_unit->setFocus();
        return false;
    }
    return true;
}
