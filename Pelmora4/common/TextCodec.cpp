#include "TextCodec.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace {

const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Length of a valid UTF-8 sequence of 3 or 4 bytes starting at `at`, else 0.
size_t LongUtf8SequenceAt(std::string_view bytes, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    size_t length = (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    // Reject overlong forms and surrogates, as the decoder would.
    QString decoded = QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
    return decoded.contains(QChar::ReplacementCharacter) ? 0 : length;
}

bool IsValidUtf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

} // namespace

struct TextCodec::Handles {
    iconv_t toUtf8 = kInvalid;
    iconv_t fromUtf8 = kInvalid;

    ~Handles()
    {
        if (toUtf8 != kInvalid)
            iconv_close(toUtf8);
        if (fromUtf8 != kInvalid)
            iconv_close(fromUtf8);
    }
};

TextCodec::TextCodec(const QString& encodingName)
{
    SetEncoding(encodingName);
}

void TextCodec::SetEncoding(const QString& encodingName)
{
    QString name = encodingName.trimmed();
    if (name.isEmpty() || !IsKnown(name))
        name = SystemEncodingName();
    m_name = name;
    m_handles = std::make_unique<Handles>();
    const QByteArray code = name.toLatin1();
    m_handles->toUtf8 = iconv_open("UTF-8", code.constData());
    m_handles->fromUtf8 = iconv_open(code.constData(), "UTF-8");
}

TextCodec::~TextCodec() = default;

QString TextCodec::SystemEncodingName()
{
    // The application object has set the locale from the environment by now.
    QString name = QString::fromLatin1(nl_langinfo(CODESET));
    if (name.isEmpty() || name == QLatin1String("ANSI_X3.4-1968") || name == QLatin1String("ASCII"))
        return QStringLiteral("UTF-8"); // the plain C locale: UTF-8 is its superset
    return name;
}

bool TextCodec::IsKnown(const QString& encodingName)
{
    QByteArray code = encodingName.trimmed().toLatin1();
    if (code.isEmpty())
        return false;
    iconv_t probe = iconv_open("UTF-8", code.constData());
    if (probe == kInvalid)
        return false;
    iconv_close(probe);
    return true;
}

QString TextCodec::ToUnicode(std::string_view bytes) const
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    iconv_t handle = m_handles->toUtf8;
    if (handle == kInvalid)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));

    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[512];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t status = iconv(handle, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, static_cast<size_t>(out - buffer));
        if (status != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // An invalid or truncated sequence: replace one byte and go on.
        utf8 += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString TextCodec::UnrepresentableMessage() const
{
    return QStringLiteral("文本中有编码 %1 无法表示的字符，没有保存。").arg(m_name);
}

std::string TextCodec::FromUnicode(const QString& text, bool* lossless) const
{
    if (lossless)
        *lossless = true;
    if (IsAscii(text)) {
        QByteArray latin = text.toLatin1();
        return std::string(latin.constData(), static_cast<size_t>(latin.size()));
    }
    QByteArray utf8 = text.toUtf8();
    iconv_t handle = m_handles->fromUtf8;
    if (handle == kInvalid)
        return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));

    std::string result;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char buffer[512];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t status = iconv(handle, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (status != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A character the code page cannot hold: skip its UTF-8 bytes.
        result += '?';
        if (lossless)
            *lossless = false;
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

QString TextCodec::MessageToUnicode(std::string_view bytes) const
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString result;
    size_t runStart = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t length = LongUtf8SequenceAt(bytes, i);
        if (length == 0) {
            ++i;
            continue;
        }
        result += ToUnicode(bytes.substr(runStart, i - runStart));
        result += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
        i += length;
        runStart = i;
    }
    result += ToUnicode(bytes.substr(runStart));
    return result;
}
