/*
 * Builds the common signal dialog and adds a line that names the message and its size.
 */
#include "CErrorSIGEditDlg.h"

#include "common/DocumentEdits.h"
#include "common/TextCodec.h"
#include "model/CMSGData.h"

#include <QLabel>

CErrorSIGEditDlg::CErrorSIGEditDlg(DocumentEdits& document, const SignalEditTarget& target, QWidget* parent)
    : CSIGNewDlg(document, target, parent)
{
    // Without a message there is no size to quote, so the label is left alone.
    if (target.message) {
        // "% d" is a printf flag: a blank before the number.
        ExplanationLabel()->setText(document.Codec().ToUnicode(target.message->m_name)
            + QStringLiteral(" Size  %1. Normally this Error is cause by extend msg size.").arg(target.message->m_dlc));
    }
}
