/*
 * Rebuilds a kept statement by copying its text up to each recorded name and writing the element's
 * present name instead; m_text itself is not changed.
 */
#include "KeptStatement.h"

#include "CMSGData.h"
#include "TextNumbers.h"

#include <algorithm>

bool KeptStatement::Names(const CDBCElement* element) const
{
    return std::any_of(m_refs.begin(), m_refs.end(),
        [element](const KeptReference& ref) { return ref.m_element == element; });
}

std::string KeptStatement::NameInStatements(const CDBCElement& element)
{
    if (element.GetKind() == KIND_MESSAGE)
        return TextNumbers::FormatInt(static_cast<const CMSGData&>(element).m_id);
    return element.m_name;
}

std::string KeptStatement::CurrentText() const
{
    std::string text;
    size_t copied = 0;
    for (const KeptReference& ref : m_refs) {
        // Ranges that overlap text already copied or run past the end are skipped, so the
        // subtraction below cannot wrap and the old text stays.
        if (ref.m_length == 0 || ref.m_offset < copied || ref.m_offset + ref.m_length > m_text.size())
            continue;
        text.append(m_text, copied, ref.m_offset - copied);
        text += NameInStatements(*ref.m_element);
        copied = ref.m_offset + ref.m_length;
    }
    if (copied == 0)
        return m_text;
    text.append(m_text, copied, std::string::npos);
    return text;
}
