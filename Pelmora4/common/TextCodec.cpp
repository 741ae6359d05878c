/*
 * Converts text between the chosen code page and QString, with UTF-8 as the step between in both
 * directions. SetEncoding picks the code page that later conversions use.
 */
#include "TextCodec.h"

#include "model/CodePage.h"

namespace {

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xB0 is negative and would pass as ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TextCodec::TextCodec(const QString& encodingName)
{
    SetEncoding(encodingName);
}

// Defined here because unique_ptr needs the complete CodePage to delete it, and the header only
// declares that class.
TextCodec::~TextCodec() = default;

void TextCodec::SetEncoding(const QString& encodingName)
{
    QString name = encodingName.trimmed();
    if (name.isEmpty() || !IsKnown(name))
        name = SystemEncodingName();
    m_name = name;
    m_codePage = CodePage::Open(name.toStdString());
    if (!m_codePage)
        m_codePage = CodePage::Open("UTF-8");
}

QString TextCodec::SystemEncodingName()
{
    // The application object has set the locale from the environment by now.
    return QString::fromStdString(CodePage::SystemEncodingName());
}

bool TextCodec::IsKnown(const QString& encodingName)
{
    return CodePage::IsKnown(encodingName.trimmed().toStdString());
}

QString TextCodec::ToUnicode(std::string_view bytes) const
{
    // ASCII bytes skip the conversion, which relies on the code page extending ASCII, as GBK and
    // WINDOWS-1252 do.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = m_codePage ? m_codePage->ToUtf8(bytes) : std::string(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString TextCodec::UnrepresentableMessage() const
{
    return QStringLiteral("文本中有编码 %1 无法表示的字符，没有保存。").arg(m_name);
}

std::string TextCodec::FromUnicode(const QString& text, bool* lossless) const
{
    const QByteArray utf8 = text.toUtf8();
    // This view points into utf8, which must stay alive until the conversion is done.
    const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!m_codePage) {
        if (lossless)
            *lossless = true;
        return std::string(bytes);
    }
    return m_codePage->FromUtf8(bytes, lossless);
}
