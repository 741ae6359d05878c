#include "DiagramPlacement.h"

#include "CBusViewElement.h"
#include "CDBCElementDrawBase.h"
#include "CMSGViewElement.h"
#include "CViewElementContain.h"

#include "model/CDBCDataElementManager.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

size_t DiagramPlacement::Bytes() const
{
    size_t bytes = sizeof(*this) + nodes.capacity() * sizeof(Node) + messages.capacity() * sizeof(Message);
    for (const Node& node : nodes)
        bytes += node.key.name.capacity();
    for (const Message& message : messages)
        bytes += message.key.name.capacity() + message.node.name.capacity();
    return bytes;
}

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
        const int occurrence = messageCount[{message->m_id, message->m_name}]++;
        m_messageKeys.emplace(message, DiagramPlacement::MessageKey{message->m_id, message->m_name, occurrence});
        m_messages.emplace(std::tuple{message->m_id, message->m_name, occurrence}, message);
    }
}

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

CMSGData* PlacementKeys::FindMessage(const DiagramPlacement::MessageKey& key) const
{
    auto found = m_messages.find(std::tuple{key.id, key.name, key.occurrence});
    return found != m_messages.end() ? found->second : nullptr;
}

DiagramPlacement DiagramPlacement::Capture(const CViewElementContain& container)
{
    DiagramPlacement placement;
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
        const CDBCElementDrawBase* view = node->GetFirstView();
        if (!view || !view->m_parent)
            continue;
        placement.nodes.push_back(Node{keys.Of(node), view->m_slotIndex, int(view->m_childSlots.size())});
    }
    for (const CMSGData* message : manager.m_messages) {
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
