#pragma once

#include "model/SignalEdits.h"

#include <QWidget>

class QLineEdit;
class TextCodec;

// The "物理值" page of the signal editors: factor, offset, minimum, maximum and unit.
// It only holds the texts; the host loads a signal's numbers into it and reads them back
// when it stores the signal.
class CSIGDataProperty : public QWidget {
    Q_OBJECT
public:
    explicit CSIGDataProperty(const TextCodec& codec, QWidget* parent = nullptr);

    void Load(const SignalEdits::SignalNumbers& numbers);
    // Reads the fields; false with the reason when one is not a number or the unit
    // cannot be written in the file's code page.
    bool Read(SignalEdits::SignalNumbers& numbers, QString& error) const;

    QLineEdit* FactorEdit() const { return m_factor; }
    QLineEdit* OffsetEdit() const { return m_offset; }
    QLineEdit* MinimumEdit() const { return m_minimum; }
    QLineEdit* MaximumEdit() const { return m_maximum; }
    QLineEdit* UnitEdit() const { return m_unit; }

private:
    const TextCodec& m_codec;
    QLineEdit* m_factor;
    QLineEdit* m_offset;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLineEdit* m_unit;
    // The unit as loaded: kept byte for byte unless edited.
    std::string m_loadedUnit;
    QString m_loadedUnitText;
};
