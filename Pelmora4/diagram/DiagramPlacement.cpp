/*
 * Records where the diagram's nodes and messages sit, and turns that record into text and back.
 * Capture walks the model's nodes and messages, takes the slots from their views and names the
 * elements through PlacementKeys, so the record holds no pointers into the model. ToText and
 * FromText share one line format: a field added to one has to be read at the same position in the
 * other. PlacementKeys also leads from a key back to an element, so a record can be matched with a
 * model that was read anew.
 */
#include "DiagramPlacement.h"

#include "CBusViewElement.h"
#include "CDBCElementDrawBase.h"
#include "CMSGViewElement.h"
#include "CViewElementContain.h"

#include "model/CDBCDataElementManager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>
#include <utility>

// An estimate from capacities, since reserved memory counts and not just the part in use; a node
// owns one name, a message two.
size_t DiagramPlacement::Bytes() const
{
    size_t bytes = sizeof(*this) + nodes.capacity() * sizeof(Node) + messages.capacity() * sizeof(Message);
    for (const Node& node : nodes)
        bytes += node.key.name.capacity();
    for (const Message& message : messages)
        bytes += message.key.name.capacity() + message.node.name.capacity();
    return bytes;
}

// Repeats are numbered from 0 in the model's order: two nodes named "ECU" become ECU/0 and ECU/1.
// The maps keep raw pointers and describe the manager as it is now; once nodes or messages are
// added, removed or renamed, the keys have to be built anew.
PlacementKeys::PlacementKeys(const CDBCDataElementManager& manager)
{
    std::map<std::string, int> nodeCount;
    for (CNODEData* node : manager.m_nodes) {
        const int occurrence = nodeCount[node->m_name]++;
        m_nodeKeys.emplace(node, DiagramPlacement::NodeKey{node->m_name, occurrence});
        m_nodes.emplace(std::pair{node->m_name, occurrence}, node);
    }
    std::map<std::pair<int64_t, std::string>, int> messageCount;
    for (CMSGData* message : manager.m_messages) {
        // A message repeats only when identifier and name both match; the same name under another
        // identifier starts at 0 again.
        const int occurrence = messageCount[{message->m_id, message->m_name}]++;
        m_messageKeys.emplace(message, DiagramPlacement::MessageKey{message->m_id, message->m_name, occurrence});
        m_messages.emplace(std::tuple{message->m_id, message->m_name, occurrence}, message);
    }
}

// An element the model did not list gives the default key with an empty name, not an error.
DiagramPlacement::NodeKey PlacementKeys::Of(const CDBCElement* node) const
{
    auto found = m_nodeKeys.find(node);
    return found != m_nodeKeys.end() ? found->second : DiagramPlacement::NodeKey{};
}

DiagramPlacement::MessageKey PlacementKeys::OfMessage(const CDBCElement* message) const
{
    auto found = m_messageKeys.find(message);
    return found != m_messageKeys.end() ? found->second : DiagramPlacement::MessageKey{};
}

CNODEData* PlacementKeys::FindNode(const DiagramPlacement::NodeKey& key) const
{
    auto found = m_nodes.find(std::pair{key.name, key.occurrence});
    return found != m_nodes.end() ? found->second : nullptr;
}

// Null when the model has no such message, for example when one of two repeats is gone and the key
// asks for occurrence 1.
CMSGData* PlacementKeys::FindMessage(const DiagramPlacement::MessageKey& key) const
{
    auto found = m_messages.find(std::tuple{key.id, key.name, key.occurrence});
    return found != m_messages.end() ? found->second : nullptr;
}

DiagramPlacement DiagramPlacement::Capture(const CViewElementContain& container)
{
    DiagramPlacement placement;
    // Leaving early keeps `valid` false, which tells a missing diagram from an empty one.
    if (!container.m_manager || !container.m_busElement)
        return placement;
    const CDBCDataElementManager& manager = *container.m_manager;
    const PlacementKeys keys(manager);
    placement.valid = true;
    placement.width = container.m_layout.width;
    placement.height = container.m_layout.height;
    placement.busSlotCount = int(container.m_busElement->m_childSlots.size());
    placement.maxSignalRows = container.m_maxSignalRows;
    for (const CNODEData* node : manager.m_nodes) {
        // Only a node's first view counts; one without a parent is not docked and has no slot to
        // record.
        const CDBCElementDrawBase* view = node->GetFirstView();
        if (!view || !view->m_parent)
            continue;
        placement.nodes.push_back(Node{keys.Of(node), view->m_slotIndex, int(view->m_childSlots.size())});
    }
    for (const CMSGData* message : manager.m_messages) {
        // A message may have several views, and each docked one gets its own entry, with the node
        // taken from its parent.
        for (const CDBCElementDrawBase* view : message->m_views) {
            const auto* element = dynamic_cast<const CMSGViewElement*>(view);
            if (!element || !element->m_parent)
                continue;
            placement.messages.push_back(Message{keys.OfMessage(message), keys.Of(element->m_parent->m_element),
                element->m_slotIndex, dynamic_cast<const CMulSendMSGViewElement*>(element) != nullptr, element->m_isFD,
                element->m_dataLength});
        }
    }
    // In the order of the keys, not of the model's array: a model read back from its text
    // lists its messages in writing order. Each message's elements keep their order (the
    // first is the one drawn).
    std::stable_sort(placement.messages.begin(), placement.messages.end(), [](const Message& a, const Message& b) {
        return std::tie(a.key.id, a.key.name, a.key.occurrence) < std::tie(b.key.id, b.key.name, b.key.occurrence);
    });
    return placement;
}

namespace {

// The byte count comes first, so a name may hold blanks, colons or line breaks without escaping:
// "AB 1" becomes "4:AB 1".
void AppendName(std::string& text, const std::string& name)
{
    text += std::to_string(name.size());
    text += ':';
    text += name;
}

// Reads the words and length-prefixed names ToText writes.
class PlacementReader {
public:
    explicit PlacementReader(std::string_view text)
        : m_text(text)
    {
    }
    bool ok = true;
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Takes one character after any blanks; '\0' stands for the end of the text.
    char Tag()
    {
        SkipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos++] : '\0';
    }
    template <typename Number>
    Number Read()
    {
        SkipBlanks();
        Number value{};
        const auto [end, error] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_text.size(), value);
        // A failure sticks: later reads cannot set `ok` back to true, so FromText can read a whole
        // record and check once.
        ok = ok && error == std::errc();
        m_pos = size_t(end - m_text.data());
        return value;
    }
    std::string Name()
    {
        const size_t length = Read<size_t>();
        // The rest is measured by subtraction, since adding a huge length to the position could
        // wrap around. The colon has to follow the digits directly, and no blanks are skipped
        // after it, so a name that starts with a blank comes back whole.
        if (!ok || m_pos >= m_text.size() || m_text[m_pos] != ':' || m_text.size() - m_pos - 1 < length) {
            ok = false;
            return {};
        }
        std::string name(m_text.substr(m_pos + 1, length));
        m_pos += 1 + length;
        return name;
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n'))
            ++m_pos;
    }
    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

std::string DiagramPlacement::ToText() const
{
    if (!valid)
        return std::string();
    std::string text = "P " + std::to_string(width) + ' ' + std::to_string(height) + ' ' + std::to_string(busSlotCount)
        + ' ' + std::to_string(maxSignalRows) + '\n';
    for (const Node& node : nodes) {
        text += "N " + std::to_string(node.busSlot) + ' ' + std::to_string(node.slotCount) + ' '
            + std::to_string(node.key.occurrence) + ' ';
        AppendName(text, node.key.name);
        text += '\n';
    }
    for (const Message& message : messages) {
        text += "M " + std::to_string(message.key.id) + ' ' + std::to_string(message.key.occurrence) + ' '
            + std::to_string(message.slot) + ' ' + std::to_string(int(message.multiSend)) + ' '
            + std::to_string(message.isFD) + ' ' + std::to_string(message.dataLength) + ' '
            + std::to_string(message.node.occurrence) + ' ';
        AppendName(text, message.key.name);
        text += ' ';
        AppendName(text, message.node.name);
        text += '\n';
    }
    return text;
}

// Nothing half read gets out: a bad number, name or tag ends the loop, and a fresh invalid
// placement is returned in place of the part already filled.
DiagramPlacement DiagramPlacement::FromText(std::string_view text)
{
    DiagramPlacement placement;
    PlacementReader reader(text);
    if (reader.Tag() != 'P')
        return DiagramPlacement();
    placement.width = reader.Read<int>();
    placement.height = reader.Read<int>();
    placement.busSlotCount = reader.Read<int>();
    placement.maxSignalRows = reader.Read<int>();
    while (reader.ok && !reader.AtEnd()) {
        const char tag = reader.Tag();
        if (tag == 'N') {
            Node node;
            node.busSlot = reader.Read<int>();
            node.slotCount = reader.Read<int>();
            node.key.occurrence = reader.Read<int>();
            node.key.name = reader.Name();
            placement.nodes.push_back(std::move(node));
        } else if (tag == 'M') {
            Message message;
            message.key.id = reader.Read<int64_t>();
            message.key.occurrence = reader.Read<int>();
            message.slot = reader.Read<int>();
            message.multiSend = reader.Read<int>() != 0;
            message.isFD = reader.Read<int>();
            message.dataLength = reader.Read<int>();
            message.node.occurrence = reader.Read<int>();
            message.key.name = reader.Name();
            message.node.name = reader.Name();
            placement.messages.push_back(std::move(message));
        } else if (tag != '\0') {
            // An unknown tag spoils the whole text, while '\0' is accepted because the line break
            // after the last record is still unread when the loop tests for the end.
            reader.ok = false;
        }
    }
    if (!reader.ok)
        return DiagramPlacement();
    placement.valid = true;
    return placement;
}
