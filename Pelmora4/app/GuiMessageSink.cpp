#include "GuiMessageSink.h"

#include "MessageBoxes.h"
#include "TextCodec.h"

void GuiMessageSink::ShowMessage(const std::string& text)
{
    MessageBoxes::Show(m_codec.MessageToUnicode(text));
}
