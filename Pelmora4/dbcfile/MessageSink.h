#pragma once

#include <string>

// Where the core shows the modal one-button messages that DBC files can cause.
// The application implements it with a message box; tests record the texts.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};
