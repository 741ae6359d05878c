#pragma once

#include "dbcfile/MessageSink.h"

class TextCodec;
class QWidget;

// Shows the core's messages in the program's message boxes.
class GuiMessageSink : public MessageSink {
public:
    explicit GuiMessageSink(const TextCodec& codec) : m_codec(codec) { }

    void ShowMessage(const std::string& text) override;

private:
    const TextCodec& m_codec;
};
