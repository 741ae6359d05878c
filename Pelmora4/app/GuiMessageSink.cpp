/*
 * Turns core message text into Unicode and shows it in a message box.
 */
#include "GuiMessageSink.h"

#include "common/MessageBoxes.h"
#include "common/TextCodec.h"

void GuiMessageSink::ShowMessage(const std::string& text)
{
    MessageBoxes::Show(m_codec.MessageToUnicode(text));
}
