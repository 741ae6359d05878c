/*
 * Decides whether a search text means a message identifier or part of a name, then marks the first
 * diagram view of each match. Run resets the container's earlier marks, classifies the text and
 * either compares message identifiers or searches the names of nodes, messages and signals. Only
 * elements with a view are marked and counted.
 */
#include "ElementSearch.h"

#include "common/TextCodec.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CViewElementContain.h"
#include "model/CDBCDataElementManager.h"

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Returns false without a view, so the caller's count matches what is visibly marked.
bool Mark(const CDBCElement* element)
{
    CDBCElementDrawBase* view = element->GetFirstView();
    if (!view)
        return false;
    view->SetState(DISPLAY_FOUND);
    return true;
}

} // namespace

// The query starts as a name search and becomes an identifier only when the whole text fits. "0x"
// alone has no digit to fail on and gives identifier 0.
ElementSearch::Query ElementSearch::Classify(const QString& text)
{
    Query query;
    query.text = text;
    const qsizetype n = text.size();
    if (n >= 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        uint32_t value = 0;
        bool allHex = true;
        for (qsizetype i = 2; i < n; ++i) {
            int digit = HexDigit(text[i]);
            if (digit < 0) {
                allHex = false;
                break;
            }
            // Older digits are shifted out at the top: "0x123456789" becomes 0x23456789.
            value = (value << 4) | static_cast<uint32_t>(digit); // the last 8 digits stay
        }
        if (allHex) {
            query.kind = Kind::Identifier;
            query.identifier = value;
        }
        return query;
    }
    // isDigit() also accepts digits of other scripts; the upper bound leaves only 0 to 9. "12"
    // stays a name search.
    if (n == 1 && text[0].isDigit() && text[0].unicode() <= '9') {
        query.kind = Kind::Identifier;
        query.identifier = static_cast<uint32_t>(text[0].unicode() - '0');
    }
    return query;
}

int ElementSearch::Run(CDBCDataElementManager* manager, CViewElementContain* container, const QString& text,
    const TextCodec& codec)
{
    // Comes before the early return so that old marks go even without a model.
    if (container)
        container->DeselectAll();
    if (!manager || !manager->m_bus)
        return 0;

    const Query query = Classify(text);
    int marked = 0;
    if (query.kind == Kind::Identifier) {
        for (const CMSGData* message : manager->m_messages) {
            if (message->m_id == static_cast<int64_t>(query.identifier) && Mark(message))
                ++marked;
        }
        return marked;
    }
    auto search = [&](const auto& elements) {
        for (const CDBCElement* element : elements) {
            // An empty search text is contained in every name and so marks each element that has a
            // view.
            if (element->GetFirstView() && codec.ToUnicode(element->m_name).contains(query.text, Qt::CaseSensitive)
                && Mark(element))
                ++marked;
        }
    };
    search(manager->m_nodes);
    search(manager->m_messages);
    search(manager->m_signals);
    return marked;
}
