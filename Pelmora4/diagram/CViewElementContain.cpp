#include "CViewElementContain.h"

#include <QStringList>

#include "CBusViewElement.h"
#include "CDBCElementDrawBase.h"
#include "CMSGViewElement.h"
#include "CMuxSIGGroupViewElement.h"
#include "CMuxSIGViewElement.h"
#include "CNODEViewElement.h"
#include "CSIGViewElement.h"
#include "CSWSIGViewElement.h"
#include "DiagramPainter.h"
#include "DiagramPlacement.h"

#include "common/CommandIds.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"

#include <algorithm>

namespace {

// "移动消息 EngineData1": the action, the kind of element and its name.
QString StepText(const QString& action, int drawKind, const QString& name)
{
    static const char* const kinds[] = {"总线", "节点", "消息", "信号", "开关信号", "多路信号", "信号组"};
    const QString kind = drawKind >= 0 && drawKind < 7 ? QString::fromUtf8(kinds[drawKind]) : QString();
    return name.isEmpty() ? action + kind : action + kind + u' ' + name;
}

// Where a new element of a drawing kind can be placed, for a click elsewhere; null for
// kinds placed without a target (the bus) or that go again when off target.
const char* PlacementHint(int drawKind)
{
    switch (drawKind) {
    case DRAW_NODE:
        return "节点放在总线上的虚线框里：请单击一个虚线框。";
    case DRAW_MESSAGE:
        return "消息放在节点的生命线上：请单击节点下方的虚线。";
    case DRAW_SIGNAL:
    case DRAW_SWITCH:
        return "信号放在消息条上：请单击信号起始位所在的格子。";
    default:
        return nullptr;
    }
}

QPen Cosmetic(const QColor& colour, Qt::PenStyle style = Qt::SolidLine, int width = 1)
{
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

QFont CourierNew()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace

DiagramResources::DiagramResources()
    : fontBus(CourierNew()), fontNode(CourierNew()), fontMessage(CourierNew()), fontSignal(CourierNew()),
      penSlotOutline(Cosmetic(QColor(100, 100, 100), Qt::DashDotLine)), penMarker(Cosmetic(Qt::black, Qt::SolidLine, 2)),
      penNormal(Cosmetic(Qt::black)), penFound(Cosmetic(QColor(0, 0, 255))), penSelected(Cosmetic(QColor(255, 0, 0))),
      penFlagged(Cosmetic(QColor(192, 192, 0))), penMultiSend(Cosmetic(QColor(166, 0, 166))),
      penSignal(Cosmetic(QColor(0, 150, 50))), penOverlap(Cosmetic(QColor(255, 140, 85))),
      penNodeLine(Cosmetic(QColor(125, 125, 125), Qt::DashLine)),
      penNodeLineSelected(Cosmetic(QColor(125, 0, 0), Qt::DashLine)),
      penMuxBracket(Cosmetic(QColor(0, 150, 50), Qt::DashDotLine)), penMuxValue(Cosmetic(QColor(0, 150, 50))),
      penLinkSelected(Cosmetic(QColor(255, 0, 0))), penLinkToNode(Cosmetic(QColor(0, 0, 255))),
      penByteLine(Cosmetic(QColor(192, 192, 192))), brushLinkSelected(QColor(255, 0, 0)),
      brushLinkToNode(QColor(0, 0, 255)), brushUsedBytes(QColor(230, 230, 0), Qt::DiagCrossPattern),
      penDropTarget(Cosmetic(kDropTargetColour.darker(130))), brushDropTarget(kDropTargetColour)
{
}

CViewElementContain::CViewElementContain() = default;

CViewElementContain::~CViewElementContain()
{
    ClearDiagram();
}

CDBCElementDrawBase* CViewElementContain::Adopt(std::unique_ptr<CDBCElementDrawBase> element)
{
    CDBCElementDrawBase* raw = element.get();
    if (raw->m_element)
        raw->m_element->m_views.push_back(raw);
    m_elements.push_back(std::move(element));
    return raw;
}

void CViewElementContain::ClearDiagram()
{
    // Every diagram element is the container's, so the model's lists of them go too.
    // The model may have been cleared first; the bus outlives a clear.
    if (m_manager) {
        if (m_manager->m_bus)
            m_manager->m_bus->m_views.clear();
        auto forget = [](auto& elements) {
            for (CDBCElement* element : elements)
                element->m_views.clear();
        };
        forget(m_manager->m_nodes);
        forget(m_manager->m_messages);
        forget(m_manager->m_signals);
    }
    m_floating.clear();
    m_elements.clear();
    m_busElement = nullptr;
    m_current = nullptr;
    m_hotTarget = nullptr;
    m_state = STATE_IDLE;
}

void CViewElementContain::DeselectAll()
{
    if (!m_manager)
        return;
    auto reset = [](const CDBCElement* element) {
        if (CDBCElementDrawBase* view = element->GetFirstView())
            view->SetState(DISPLAY_NORMAL);
    };
    if (m_manager->m_bus)
        reset(m_manager->m_bus);
    for (const CDBCElement* node : m_manager->m_nodes)
        reset(node);
    for (const CDBCElement* message : m_manager->m_messages)
        reset(message);
    for (const CDBCElement* signal : m_manager->m_signals)
        reset(signal);
}

QString CViewElementContain::ToText(std::string_view bytes) const
{
    if (m_codec)
        return m_codec->ToUnicode(bytes);
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string CViewElementContain::FromText(const QString& text) const
{
    if (m_codec)
        return m_codec->FromUnicode(text);
    return text.toLatin1().toStdString();
}

bool CViewElementContain::ParseMessageId(const QString& text, int64_t* id, QString* why)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toULongLong(&ok, 16);
    else
        value = trimmed.toULongLong(&ok, 10);
    const qulonglong extendedFlag = 0x80000000ULL;
    const bool extended = ok && (value & extendedFlag);
    const qulonglong raw = extended ? value & ~extendedFlag : value;
    const bool inRange = ok && (extended ? raw <= 0x1FFFFFFFULL : raw <= 0x7FFULL) && value <= 0xFFFFFFFFULL;
    if (!inRange) {
        if (why)
            *why = QStringLiteral("消息ID无效或超出范围 (标准帧 0 到 0x7FF，扩展帧 0x80000000 到 0x9FFFFFFF): ") + trimmed;
        return false;
    }
    *id = int64_t(value);
    return true;
}

int CViewElementContain::CursorShape() const
{
    if (m_state == STATE_MOVING || m_state == STATE_PANNING)
        return CURSOR_HAND;
    // Over a handle of the selected element, and while that handle is dragged.
    if ((m_state == STATE_IDLE || m_state == STATE_EDITING) && m_current && m_current->m_activeEditPoint != -1)
        return m_current->HandleCursor(m_current->m_activeEditPoint);
    return CURSOR_ARROW;
}

void CViewElementContain::NotifySizeChanged()
{
    if (m_host && !m_restoring)
        m_host->DiagramSizeChanged();
}

void CViewElementContain::NotifyModified(const QString& text, EditEffect effect)
{
    if (m_host)
        m_host->SetModified(text, effect);
}

QString CViewElementContain::NameOf(const CDBCElementDrawBase* element) const
{
    return element && element->m_element ? ToText(element->m_element->m_name) : QString();
}

CDBCElementDrawBase* CViewElementContain::CreateDiagramElement(int code)
{
    const int x = m_layout.visible.Left(), y = m_layout.visible.Top();
    std::unique_ptr<CDBCElementDrawBase> element;
    switch (code) {
    case Cmd::CreateBusElement:
        element = std::make_unique<CBusViewElement>(this);
        break;
    case Cmd::AddNode:
        element = std::make_unique<CNODEViewElement>(this, x, y);
        break;
    case Cmd::AddNormalMessage:
        element = std::make_unique<CMSGViewElement>(this, x, y);
        break;
    case Cmd::AddMultiSendMessage:
        element = std::make_unique<CMulSendMSGViewElement>(this, x, y);
        break;
    case Cmd::AddNormalSignal:
        element = std::make_unique<CSIGViewElement>(this);
        break;
    case Cmd::AddMuxSwitchSignal:
        element = std::make_unique<CSWSIGViewElement>(this);
        break;
    case Cmd::AddMuxSwitchedSignal:
        element = std::make_unique<CMuxSIGViewElement>(this);
        break;
    default:
        return nullptr;
    }
    CDBCElementDrawBase* raw = element.get();
    m_elements.push_back(std::move(element));
    if (code == Cmd::CreateBusElement)
        m_busElement = static_cast<CBusViewElement*>(raw);
    return raw;
}

CDBCElementDrawBase* CViewElementContain::FindElementAt(int x, int y)
{
    // Elements not docked anywhere lie on top of the others; found after the bus or a
    // node under them, they could never be picked up again, and the document cannot be
    // saved while they float.
    for (auto it = m_floating.rbegin(); it != m_floating.rend(); ++it) {
        if ((*it)->m_attached && (*it)->HitTest(x, y))
            return *it;
    }
    if (m_busElement && m_busElement->HitTest(x, y))
        return m_busElement;
    if (!m_manager)
        return nullptr;
    auto first = [x, y](auto& elements) -> CDBCElementDrawBase* {
        for (CDBCElement* element : elements) {
            CDBCElementDrawBase* view = element->GetFirstView();
            if (view && view->HitTest(x, y))
                return view;
        }
        return nullptr;
    };
    if (CDBCElementDrawBase* node = first(m_manager->m_nodes))
        return node;
    if (CDBCElementDrawBase* signal = first(m_manager->m_signals))
        return signal;
    return first(m_manager->m_messages);
}

CDBCElementDrawBase* CViewElementContain::FindTargetFor(CDBCElementDrawBase* element, int x, int y)
{
    if (!element)
        return nullptr;
    switch (element->GetDrawKind()) {
    case DRAW_NODE:
        return m_busElement;
    case DRAW_MESSAGE:
        if (!m_manager)
            return nullptr;
        for (CDBCElement* node : m_manager->m_nodes) {
            CDBCElementDrawBase* view = node->GetFirstView();
            if (view && view->AcceptsDropAt(x, y))
                return view;
        }
        return nullptr;
    case DRAW_SIGNAL:
    case DRAW_SWITCH:
        if (!m_manager)
            return nullptr;
        // A CAN FD message shows no bits to place a signal on.
        for (CDBCElement* message : m_manager->m_messages) {
            auto* view = dynamic_cast<CMSGViewElement*>(message->GetFirstView());
            if (view && !view->m_isFD && (element->GetDrawKind() == DRAW_SIGNAL || view->AcceptsSwitch())
                && view->AcceptsDropAt(x, y))
                return view;
        }
        return nullptr;
    case DRAW_MUX:
        if (!m_manager)
            return nullptr;
        // A switch on a message takes multiplexed signals into its value slots.
        for (CDBCElement* signal : m_manager->m_signals) {
            auto* view = dynamic_cast<CSWSIGViewElement*>(signal->GetFirstView());
            if (view && view != element && view->m_parent && view->AcceptsDropAt(x, y))
                return view;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

int CViewElementContain::MessageCharWidth() const
{
    if (m_messageCharWidth == 0)
        m_messageCharWidth = DiagramPainter::AverageCharWidth(m_res.fontMessage, kMessageHeight / 2);
    return m_messageCharWidth;
}

bool CViewElementContain::Owns(const CDBCElementDrawBase* element) const
{
    return std::any_of(m_elements.begin(), m_elements.end(), [element](const auto& e) { return e.get() == element; });
}

void CViewElementContain::RemoveFloating(CDBCElementDrawBase* element)
{
    m_floating.erase(std::remove(m_floating.begin(), m_floating.end(), element), m_floating.end());
}

void CViewElementContain::Destroy(CDBCElementDrawBase* element)
{
    if (!element)
        return;
    RemoveFloating(element);
    if (m_current == element)
        m_current = nullptr;
    if (m_hotTarget == element)
        m_hotTarget = nullptr;
    if (element->m_element)
        element->m_element->RemoveView(element);
    auto owned = std::find_if(m_elements.begin(), m_elements.end(), [element](const auto& e) { return e.get() == element; });
    if (owned != m_elements.end())
        m_elements.erase(owned);
}

CMSGViewElement* CViewElementContain::MessageUnder(const CDBCElementDrawBase* element)
{
    if (const auto* signal = dynamic_cast<const CSIGViewBase*>(element))
        return signal->MessageElement();
    return element ? dynamic_cast<CMSGViewElement*>(element->m_parent) : nullptr;
}

void CViewElementContain::DestroySignalElement(CDBCElementDrawBase* element)
{
    const std::vector<CDBCElementDrawBase*> children = element->m_children;
    element->m_children.clear();
    for (CDBCElementDrawBase* child : children)
        DestroySignalElement(child);
    if (element->m_element)
        element->m_element->RemoveView(element);
    element->m_element = nullptr;
    element->m_parent = nullptr;
    Destroy(element);
}

void CViewElementContain::TakeOut(CDBCElementDrawBase* element)
{
    // A multiplexed signal leaves its slot (or its group) through its switch.
    auto* mux = dynamic_cast<CMuxSIGViewElement*>(element);
    if (CSWSIGViewElement* sw = mux ? mux->Switch() : nullptr) {
        sw->TakeOutMux(mux);
        return;
    }
    if (CDBCElementDrawBase* parent = element->m_parent) {
        parent->RemoveChild(element);
        parent->FreeChildSlot(element->m_slotIndex);
        element->m_parent = nullptr;
        if (auto* node = dynamic_cast<CNODEViewElement*>(parent))
            node->Layout();
    } else {
        RemoveFloating(element);
    }
}

void CViewElementContain::DeleteDiagramElement(CDBCDataElementManager& manager, CDBCElementDrawBase* element)
{
    const QString text = RemoveWithModel(manager, element);
    if (!text.isEmpty())
        NotifyModified(text);
}

QString CViewElementContain::RemoveWithModel(CDBCDataElementManager& manager, CDBCElementDrawBase* element, bool inTree)
{
    const int kind = element->GetDrawKind();
    CMSGViewElement* message = MessageUnder(element);
    TakeOut(element);
    CDBCElement* model = element->m_element;
    if (model && m_host && inTree)
        m_host->RemoveTreeItem(model);
    if (model)
        model->RemoveView(element);
    element->m_element = nullptr;
    // A switch taken away by an editor takes its multiplexed signals' elements with it;
    // they are made again once the switch is gone.
    const bool hadChildren = !element->m_children.empty();
    DestroySignalElement(element);
    // The message's other signals take the rows and label lines that are left.
    if (message)
        RelayoutMessage(message);
    if (!model)
        return QString();
    // A message sent by several nodes has an element under each; they all go with
    // it rather than keep pointing at the deleted message.
    const CompactVector<CDBCElementDrawBase*> others = model->m_views;
    for (CDBCElementDrawBase* other : others) {
        TakeOut(other);
        Destroy(other);
    }
    const QString text = StepText(QStringLiteral("删除"), kind, ToText(model->m_name));
    manager.DeleteElement(model);
    if (hadChildren && message)
        SyncSignalElements(dynamic_cast<CMSGData*>(message->m_element));
    return text;
}

QString CViewElementContain::FloatingNames() const
{
    QStringList names;
    for (const CDBCElementDrawBase* element : m_floating)
        names << StepText(QString(), element->GetDrawKind(), NameOf(element));
    return names.join(QStringLiteral("、"));
}

QString CViewElementContain::DeleteRefusal(const CDBCElementDrawBase* element) const
{
    switch (element->GetDrawKind()) {
    case DRAW_BUS:
        return QStringLiteral("总线不能删除。");
    case DRAW_NODE:
        return QStringLiteral("节点 %1 还发送消息，不能删除：请先删除它的消息或把它们移到别的节点。").arg(NameOf(element));
    case DRAW_MESSAGE:
        return QStringLiteral("消息 %1 还有信号，不能删除：请先删除它的信号。").arg(NameOf(element));
    case DRAW_SIGNAL: // a switch drawn as a plain box (a second switch of its message)
    case DRAW_SWITCH:
        return QStringLiteral("开关信号 %1 还有多路信号，不能删除：请先删除它的多路信号。").arg(NameOf(element));
    default:
        return QStringLiteral("%1 不能删除。").arg(NameOf(element));
    }
}

void CViewElementContain::CommitPlacement(int x, int y, CDBCElement* model)
{
    CDBCElementDrawBase* element = m_current;
    // At rest before the step is committed: the frame asks then whether undo is possible.
    BackToIdle();
    const int kind = element->GetDrawKind() + 1;
    CDBCElement* entered = nullptr;
    const bool isNew = model == nullptr;
    // A new signal enters the document (its tree) only once its dialog accepted it: a
    // cancelled one leaves nothing behind.
    const bool newSignal =
        isNew && (kind == CREATE_SIGNAL || kind == CREATE_SWITCH_SIGNAL || kind == CREATE_MULTIPLEXED_SIGNAL) && m_manager;
    if (newSignal)
        entered = m_manager->CreateElement(kind, MUX_PLAIN);
    else if (m_host)
        entered = m_host->AddElement(kind, model);
    else if (!model && m_manager)
        entered = m_manager->CreateElement(kind);
    CDBCElement* attached = model ? model : entered;
    // A new signal gets a name its message does not hold yet (the default is no DBC name,
    // and a second new signal could not go into the same message).
    CMSGData* targetMessage = nullptr;
    if (auto* target = dynamic_cast<CMSGViewElement*>(element->m_dropTarget))
        targetMessage = dynamic_cast<CMSGData*>(target->m_element);
    else if (auto* sw = dynamic_cast<CSWSIGViewElement*>(element->m_dropTarget); sw && sw->Signal())
        targetMessage = sw->Signal()->GetMessage();
    if (isNew && attached && attached->GetKind() == KIND_SIGNAL && targetMessage && m_manager)
        attached->m_name = ModelEdits::FreeSignalName(*targetMessage);
    element->AttachModel(attached);
    element->OnModelAttached(element->m_dropTarget, isNew);
    if (element != m_busElement)
        m_floating.push_back(element);
    element->OnAttachFinished(isNew);
    element->PlaceAt(x, y);
    if (element->CommitDrop()) {
        element->FinishDrop();
        if (CMSGViewElement* message = MessageUnder(element); message && !m_placingAll)
            RelayoutMessage(message);
    } else if (auto* mux = dynamic_cast<CMuxSIGViewElement*>(element); mux && isNew && m_manager) {
        // A new multiplexed signal that got no value (or a refused one) goes again.
        if (!mux->m_refusal.isEmpty() && m_host)
            m_host->ShowMessage(mux->m_refusal);
        RemoveWithModel(*m_manager, element, false);
        return;
    } else if (auto* sw = dynamic_cast<CSWSIGViewElement*>(element); sw && isNew && m_manager && !sw->m_refusal.isEmpty()) {
        // A new switch on a message that has one already goes again.
        if (m_host)
            m_host->ShowMessage(sw->m_refusal);
        RemoveWithModel(*m_manager, element, false);
        return;
    }
    if (!isNew || element == m_busElement)
        return;
    if (auto* signal = dynamic_cast<CSIGViewBase*>(element)) {
        // The new signal's dialog; cancelled, the signal goes again and leaves no step.
        if (m_host && !m_host->EditNewSignal(signal->EditTarget())) {
            if (m_manager)
                RemoveWithModel(*m_manager, element, false);
            return;
        }
        if (m_host && attached)
            m_host->AddElement(kind, attached);
        SyncAfterSignalChange(signal);
    }
    NotifyModified(StepText(QStringLiteral("新建"), element->GetDrawKind(), NameOf(element)));
}

void CViewElementContain::EndDrop()
{
    CDBCElementDrawBase* moved = m_current;
    CDBCElementDrawBase* from = moved->m_oldParent;
    const int fromSlot = moved->m_oldSlot;
    // A move always ends docked: where it was dropped, or else back where it began (a
    // multiplexed signal goes back to its value's slot itself, in EndMove).
    if (moved->CommitDrop())
        moved->FinishDrop();
    else if (moved->GetDrawKind() != DRAW_MUX)
        moved->ReturnToOldParent();
    if (CMSGViewElement* message = MessageUnder(moved))
        RelayoutMessage(message);
    moved->EndMove();
    // Back in its old place (a signal: in its old message) nothing changed.
    const auto* signal = dynamic_cast<const CSIGViewBase*>(moved);
    const bool signalKind = moved->GetDrawKind() == DRAW_SIGNAL || moved->GetDrawKind() == DRAW_SWITCH;
    const bool backHome = (from && moved->m_parent == from && (signalKind || moved->m_slotIndex == fromSlot))
        || (signal && signal->m_returned);
    // At rest before the step is committed: the frame asks then whether undo is possible.
    BackToIdle();
    if (moved != m_busElement && !backHome)
        NotifyModified(StepText(QStringLiteral("移动"), moved->GetDrawKind(), NameOf(moved)),
            moved->GetDrawKind() == DRAW_NODE ? EditEffect::PictureOnly : EditEffect::Model);
}

void CViewElementContain::BackToIdle()
{
    m_current = nullptr;
    m_hotTarget = nullptr;
    m_state = STATE_IDLE;
}

void CViewElementContain::HandleEvent(int event, int x, int y, int code, CDBCElement* model)
{
    switch (m_state) {
    case STATE_IDLE:
        switch (event) {
        case EV_CLICK:
            if (!m_current) {
                CDBCElementDrawBase* found = FindElementAt(x, y);
                DeselectAll();
                if (found) {
                    m_current = found;
                    found->SetState(DISPLAY_SELECTED);
                }
            } else if (!m_current->ClickHit(x, y)) {
                DeselectAll();
                m_current = nullptr;
            }
            break;
        case EV_DOUBLE_CLICK:
            if (CDBCElementDrawBase* found = FindElementAt(x, y)) {
                found->OnDoubleClick(found->m_hitPart);
                // A dialog may have taken the element away (a signal that no longer fits).
                if (!Owns(found)) {
                    BackToIdle();
                    break;
                }
                m_current = found;
                // Only an open edit box goes on editing. A dialog has ended by now (its
                // button released the mouse): the diagram is at rest with the element
                // selected, so that the next click, menu or undo acts at once.
                if (m_host && m_host->InPlaceEditOpen()) {
                    m_state = STATE_EDITING;
                } else {
                    DeselectAll();
                    found->SetState(DISPLAY_SELECTED);
                }
            }
            break;
        case EV_CREATE:
            if ((m_current = CreateDiagramElement(code)) != nullptr)
                m_state = STATE_PLACING;
            break;
        case EV_HOVER:
            if (m_current) {
                m_current->m_activeEditPoint = m_current->HitEditPoint(x, y);
                if (m_current->m_activeEditPoint != -1)
                    m_current->BeginEditPointHover();
            }
            break;
        case EV_DRAG:
            if (m_current)
                m_current->m_activeEditPoint = m_current->HitEditPoint(x, y);
            if (m_current && m_current->m_activeEditPoint != -1) {
                m_current->BeginEditPointHover();
                m_state = STATE_EDITING;
            } else if (CDBCElementDrawBase* found = FindElementAt(x, y)) {
                // Also with an element selected (by a click, or the dialog a double-click
                // opened): a drag away from its handles moves what it grabs, or pans.
                m_current = found;
                // It follows the pointer where it was grabbed.
                found->m_grabX = x - found->m_rect.left;
                found->m_grabY = y - found->m_rect.y1;
                found->BeginMove();
                m_state = STATE_MOVING;
            } else {
                m_state = STATE_PANNING;
            }
            break;
        case EV_KEY_UP:
            if (code != kDeleteKey || !m_current || m_current->m_displayState != DISPLAY_SELECTED || !m_manager)
                break;
            if (m_current->CanDelete()) {
                CDBCElementDrawBase* doomed = m_current;
                m_current = nullptr;
                DeleteDiagramElement(*m_manager, doomed);
            } else if (m_host) {
                m_host->ShowMessage(DeleteRefusal(m_current));
            }
            break;
        default:
            break;
        }
        break;
    case STATE_PLACING:
        switch (event) {
        case EV_HOVER:
        case EV_DRAG:
            m_hotTarget = m_current->FindDropTarget(STATE_PLACING, x, y, 30);
            break;
        case EV_CLICK:
            // A click off every target places nothing: the element keeps following the
            // pointer, and the user reads where it can go.
            if (!model && !m_current->m_snapped && PlacementHint(m_current->GetDrawKind()) != nullptr) {
                if (m_host)
                    m_host->ShowStatus(QString::fromUtf8(PlacementHint(m_current->GetDrawKind())));
                break;
            }
            CommitPlacement(x, y, model);
            BackToIdle();
            break;
        case EV_CANCEL:
            Destroy(m_current);
            BackToIdle();
            break;
        default:
            break;
        }
        break;
    case STATE_EDITING:
        switch (event) {
        case EV_DRAG:
            m_current->DragEditPoint(STATE_EDITING, x, y, 30);
            break;
        case EV_DRAG_END:
            m_current->EndEditPointDrag();
            m_state = STATE_IDLE;
            break;
        case EV_CLICK:
        case EV_EDIT_DONE:
            m_current->CommitInPlaceEdit();
            m_state = STATE_IDLE;
            break;
        case EV_CANCEL:
            // An open edit box goes without changing anything.
            if (m_host)
                m_host->EndInPlaceEdit();
            m_current = nullptr;
            m_state = STATE_IDLE;
            break;
        default:
            break;
        }
        break;
    case STATE_MOVING:
        switch (event) {
        case EV_DRAG:
            if (m_current->IsMovable())
                m_hotTarget = m_current->FindDropTarget(STATE_MOVING, x, y, 30);
            break;
        case EV_DRAG_END:
            EndDrop();
            BackToIdle();
            break;
        case EV_CLICK:
        case EV_KEY_UP:
        case EV_CANCEL:
            // The move ended without a drop: the element goes back where it came from.
            // (Left where it was dragged to, it would float without a parent and the
            // document could not be saved until it is docked again.)
            m_current->ReturnToOldParent();
            m_current->EndMove();
            BackToIdle();
            break;
        default:
            break;
        }
        break;
    case STATE_PANNING:
        if (event == EV_CLICK || event == EV_DOUBLE_CLICK || event == EV_DRAG_END || event == EV_CANCEL)
            m_state = STATE_IDLE;
        break;
    default:
        break;
    }
}

CDBCElementDrawBase* CViewElementContain::PlaceInto(int code, CDBCElementDrawBase* parent, int slot, CDBCElement* model)
{
    m_state = STATE_IDLE;
    m_current = nullptr;
    HandleEvent(EV_CREATE, 0, 0, code);
    CDBCElementDrawBase* element = m_current;
    if (!element)
        return nullptr;
    m_hotTarget = parent;
    element->m_dropTarget = parent;
    element->m_snapped = 1;
    element->m_slotIndex = slot;
    HandleEvent(EV_CLICK, 0, 0, 0, model);
    return element;
}

void CViewElementContain::RebuildDiagram()
{
    if (!m_manager || !m_busElement)
        return;
    for (size_t i = 0; i < m_manager->m_nodes.size(); ++i)
        PlaceInto(Cmd::AddNode, m_busElement, int(i), m_manager->m_nodes[i]);
    std::vector<int> related, transmitters;
    for (CNODEData* node : m_manager->m_nodes) {
        CDBCElementDrawBase* nodeView = node->GetFirstView();
        related.clear();
        node->GetRelatedIndices(related);
        for (size_t j = 0; j < related.size(); ++j) {
            const int index = related[j];
            if (index < 0 || index >= int(m_manager->m_messages.size()))
                continue;
            CMSGData* message = m_manager->m_messages[size_t(index)];
            transmitters.clear();
            message->GetTransmitterIndices(transmitters);
            const int code = transmitters.size() > 1 ? Cmd::AddMultiSendMessage : Cmd::AddNormalMessage;
            PlaceInto(code, nodeView, int(j), message);
        }
    }
    PlaceAllSignals();
    m_hotTarget = nullptr;
    m_current = nullptr;
    m_state = STATE_IDLE;
}

void CViewElementContain::PlaceAllSignals()
{
    m_placingAll = true;
    for (CMSGData* message : m_manager->m_messages)
        PlaceSignalsOf(message);
    m_placingAll = false;
    // The rows of every message first, then the messages that moved, each once: laid out
    // at every change of a message above them, a node's messages took time quadratic
    // in their number.
    for (CMSGData* message : m_manager->m_messages)
        SetMessageRows(dynamic_cast<CMSGViewElement*>(message->GetFirstView()), SlotLayout::Later);
    for (const std::unique_ptr<CDBCElementDrawBase>& element : m_elements) {
        if (auto* node = dynamic_cast<CNODEViewElement*>(element.get()))
            node->ReflowDeferred();
    }
    for (CMSGData* message : m_manager->m_messages)
        PlaceMessageSignals(dynamic_cast<CMSGViewElement*>(message->GetFirstView()));
}

void CViewElementContain::PlaceSignalsOf(CMSGData* message)
{
    auto* view = dynamic_cast<CMSGViewElement*>(message->GetFirstView());
    if (!view)
        return;
    const std::vector<CSIGData*> signalList = message->Signals();
    // The switch first: the multiplexed signals go into its value slots.
    CSWSIGViewElement* sw = nullptr;
    for (CDBCElementDrawBase* child : view->m_children)
        sw = sw ? sw : dynamic_cast<CSWSIGViewElement*>(child);
    for (CSIGData* signal : signalList) {
        if (!sw && signal->m_views.empty() && signal->m_inRange == 1 && signal->m_muxRole == MUX_SWITCH)
            sw = dynamic_cast<CSWSIGViewElement*>(PlaceInto(Cmd::AddMuxSwitchSignal, view, 0, signal));
    }
    for (CSIGData* signal : signalList) {
        if (!signal->m_views.empty())
            continue;
        if (signal->m_inRange != 1) {
            // No element; the element tree lists it for its repair.
            if (m_host)
                m_host->AddElement(CREATE_SIGNAL, signal);
            continue;
        }
        if (sw && sw->m_parent == view && signal->m_muxRole == MUX_MULTIPLEXED && signal->m_muxValue >= 0) {
            int slot = sw->FindSlotForValue(signal->m_muxValue);
            if (slot < 0) {
                sw->AddChildSlot(-1);
                slot = int(sw->m_childSlots.size()) - 1;
            }
            // A free slot takes the signal's value, so that the drop asks for none.
            if (!sw->m_childSlots[size_t(slot)].occupied)
                sw->m_childSlots[size_t(slot)].muxValue = signal->m_muxValue;
            if (PlaceInto(Cmd::AddMuxSwitchedSignal, sw, slot, signal))
                continue;
        }
        // A second switch, or a multiplexed signal without a switch on the message, is
        // drawn as a plain box on its bits.
        if (signal->m_views.empty())
            PlaceInto(Cmd::AddNormalSignal, view, 1, signal);
    }
}

void CViewElementContain::SyncSignalElements(CMSGData* message)
{
    if (!message || !m_manager)
        return;
    const int state = m_state;
    CDBCElementDrawBase* current = m_current;
    const std::vector<CSIGData*> signalList = message->Signals();
    for (CSIGData* signal : signalList) {
        CDBCElementDrawBase* view = signal->GetFirstView();
        if (!view || signal->m_inRange == 1)
            continue;
        // The element goes; the model signal and its tree item stay. Under a switch
        // that goes, the multiplexed signals' elements go too and are made again.
        if (view == current || (current && current->m_parent && current->m_parent->m_parent == view)
            || (current && current->m_parent == view))
            current = nullptr;
        TakeOut(view);
        DestroySignalElement(view);
    }
    // A multiplexed signal whose value an editor changed moves to that value's slot.
    for (CSIGData* signal : signalList) {
        auto* mux = dynamic_cast<CMuxSIGViewElement*>(signal->GetFirstView());
        CSWSIGViewElement* sw = mux ? mux->Switch() : nullptr;
        if (sw && mux->m_slotIndex >= 0 && mux->m_slotIndex < int(sw->m_childSlots.size())
            && sw->m_childSlots[size_t(mux->m_slotIndex)].muxValue != signal->m_muxValue)
            sw->ReassignMuxValue(mux, signal->m_muxValue);
    }
    m_placingAll = true;
    PlaceSignalsOf(message);
    m_placingAll = false;
    m_state = state;
    m_current = current;
    m_hotTarget = nullptr;
    auto* view = dynamic_cast<CMSGViewElement*>(message->GetFirstView());
    if (view) {
        view->LayoutChildren();
        RelayoutMessage(view);
    }
}

void CViewElementContain::AddRepairedSignalElement(CSIGData* signal)
{
    if (!signal || !signal->m_views.empty() || !m_manager)
        return;
    CMSGData* message = signal->GetMessage();
    if (!message || !signal->IsInRange(message->m_dlc))
        return;
    signal->UpdateLayout(message->m_dlc);
    signal->m_inRange = 1;
    SyncSignalElements(message);
}

void CViewElementContain::SyncAfterSignalChange(CSIGViewBase* element)
{
    CSIGData* signal = element->Signal();
    CMSGData* message = signal ? signal->GetMessage() : nullptr;
    if (message) {
        signal->UpdateLayout(message->m_dlc);
        signal->m_inRange = signal->IsInRange(message->m_dlc) ? 1 : 0;
    }
    // Its start bit may have moved it among its siblings.
    if (CMSGViewElement* parent = element->ParentMessage()) {
        parent->RemoveChild(element);
        parent->InsertChild(element, nullptr);
    }
    element->PlaceOnParent();
    if (message)
        SyncSignalElements(message); // also takes the element away when it no longer fits
}

void CViewElementContain::SignalEdited(CSIGViewBase* element)
{
    const QString name = NameOf(element);
    SyncAfterSignalChange(element);
    NotifyModified(QStringLiteral("修改信号 %1").arg(name));
}

void CViewElementContain::MessageEdited(CMSGViewElement* element)
{
    auto* message = dynamic_cast<CMSGData*>(element->m_element);
    if (!message)
        return;
    element->m_dataLength = message->m_dlc;
    element->ShowFormat(element->m_isFD || message->m_dlc > 8, message->m_dlc);
    element->Layout();
    SyncSignalElements(message);
}

void CViewElementContain::FollowSignal(CSIGData& signal)
{
    if (auto* element = dynamic_cast<CSIGViewBase*>(signal.GetFirstView())) {
        SyncAfterSignalChange(element);
        return;
    }
    if (CMSGData* message = signal.GetMessage())
        SyncSignalElements(message);
}

void CViewElementContain::RemoveSignal(CSIGData& signal)
{
    if (!m_manager)
        return;
    if (CDBCElementDrawBase* element = signal.GetFirstView()) {
        RemoveWithModel(*m_manager, element);
        return;
    }
    if (m_host)
        m_host->RemoveTreeItem(&signal);
    m_manager->DeleteElement(&signal);
}

void CViewElementContain::SetMaxSignalRows(int rows)
{
    m_maxSignalRows = rows;
    if (!m_manager || !m_busElement)
        return;
    for (CNODEData* node : m_manager->m_nodes) {
        CDBCElementDrawBase* nodeView = node->GetFirstView();
        if (!nodeView)
            continue;
        // Copy: a relayout may add slots to the node.
        std::vector<CDBCElementDrawBase*> messages;
        for (const ChildElementsPos_t& slot : nodeView->m_childSlots) {
            if (slot.occupied && slot.element)
                messages.push_back(slot.element);
        }
        for (CDBCElementDrawBase* message : messages)
            RelayoutMessage(dynamic_cast<CMSGViewElement*>(message));
    }
}

void CViewElementContain::RestoreDiagram(const DiagramPlacement& placement)
{
    ClearDiagram();
    if (!m_manager)
        return;
    // The sizes the diagram passes through while it is built again would move the view's
    // scroll position; the view hears only the final size (usually the one it had).
    m_restoring = true;
    struct EndRestoring {
        CViewElementContain* container;
        ~EndRestoring()
        {
            container->m_restoring = false;
            container->NotifySizeChanged();
        }
    } endRestoring{this};
    m_layout.width = kInitialDiagramWidth;
    m_layout.height = kInitialDiagramHeight;
    HandleEvent(EV_CREATE, 0, 0, Cmd::CreateBusElement);
    HandleEvent(EV_CLICK, 0, 0, 0, m_manager->m_bus);
    if (!m_busElement)
        return;
    if (!placement.valid) {
        RebuildDiagram();
        return;
    }
    m_maxSignalRows = placement.maxSignalRows;
    m_layout.width = placement.width;
    m_busElement->PlaceAt(0, 0);
    std::vector<ChildElementsPos_t>& busSlots = m_busElement->m_childSlots;
    while (int(busSlots.size()) < placement.busSlotCount)
        busSlots.push_back(CBusViewElement::NodeSlot(int(busSlots.size())));
    while (int(busSlots.size()) > placement.busSlotCount && placement.busSlotCount > 0)
        busSlots.pop_back();

    const PlacementKeys keys(*m_manager);
    for (const DiagramPlacement::Node& placed : placement.nodes) {
        CNODEData* node = keys.FindNode(placed.key);
        if (!node || node->GetFirstView() || placed.busSlot < 0)
            continue;
        while (int(busSlots.size()) <= placed.busSlot)
            m_busElement->AddChildSlot(0);
        if (busSlots[size_t(placed.busSlot)].occupied)
            continue;
        CDBCElementDrawBase* view = PlaceInto(Cmd::AddNode, m_busElement, placed.busSlot, node);
        while (view && int(view->m_childSlots.size()) < placed.slotCount)
            view->AddChildSlot(0);
    }
    for (const DiagramPlacement::Message& placed : placement.messages) {
        CMSGData* message = keys.FindMessage(placed.key);
        CNODEData* node = keys.FindNode(placed.node);
        CDBCElementDrawBase* nodeView = node ? node->GetFirstView() : nullptr;
        if (!message || !nodeView || placed.slot < 0)
            continue;
        while (int(nodeView->m_childSlots.size()) <= placed.slot)
            nodeView->AddChildSlot(0);
        if (nodeView->m_childSlots[size_t(placed.slot)].occupied)
            continue;
        const int code = placed.multiSend ? Cmd::AddMultiSendMessage : Cmd::AddNormalMessage;
        // The length is the model's: the picture never shows another.
        if (auto* element = dynamic_cast<CMSGViewElement*>(PlaceInto(code, nodeView, placed.slot, message)))
            element->ShowFormat(placed.isFD || message->m_dlc > 8, message->m_dlc);
    }
    PlaceUnplacedElements();
    PlaceAllSignals();
    m_layout.width = std::max(m_layout.width, placement.width);
    m_layout.height = placement.height;
    m_busElement->SetRectFromLayout();
    m_busElement->Layout();
    BackToIdle();
}

void CViewElementContain::PlaceUnplacedElements()
{
    // A placement always names every docked element; this only keeps a model element
    // that it does not know from being left out of the picture.
    for (CNODEData* node : m_manager->m_nodes) {
        if (node->GetFirstView())
            continue;
        int slot = m_busElement->FirstFreeChildSlot();
        if (slot < 0) {
            m_busElement->AddChildSlot(0);
            slot = int(m_busElement->m_childSlots.size()) - 1;
        }
        PlaceInto(Cmd::AddNode, m_busElement, slot, node);
    }
    std::vector<int> transmitters;
    for (CMSGData* message : m_manager->m_messages) {
        if (!message->m_views.empty())
            continue;
        transmitters.clear();
        message->GetTransmitterIndices(transmitters);
        const int code = transmitters.size() > 1 ? Cmd::AddMultiSendMessage : Cmd::AddNormalMessage;
        for (int index : transmitters) {
            CDBCElementDrawBase* nodeView = m_manager->m_nodes[size_t(index)]->GetFirstView();
            if (!nodeView)
                continue;
            int slot = nodeView->FirstFreeChildSlot();
            if (slot < 0) {
                nodeView->AddChildSlot(0);
                slot = int(nodeView->m_childSlots.size()) - 1;
            }
            PlaceInto(code, nodeView, slot, message);
        }
    }
}

void CViewElementContain::UpdateTransmitterElements(CMSGData* message, const CDBCElement* selectedNode)
{
    if (!m_manager || !m_busElement || !message)
        return;
    // Take the docked elements out, remembering their keptSlots; a floating one stays.
    std::vector<std::pair<const CDBCElement*, int>> keptSlots;
    const CompactVector<CDBCElementDrawBase*> views = message->m_views;
    for (CDBCElementDrawBase* element : views) {
        CDBCElementDrawBase* node = element->m_parent;
        if (!node)
            continue;
        keptSlots.emplace_back(node->m_element, element->m_slotIndex);
        // Its signal elements are made again on the message's new first element.
        const std::vector<CDBCElementDrawBase*> children = element->m_children;
        element->m_children.clear();
        for (CDBCElementDrawBase* signal : children)
            DestroySignalElement(signal);
        TakeOut(element);
        Destroy(element);
    }
    std::vector<int> transmitters;
    message->GetTransmitterIndices(transmitters);
    const int code = transmitters.size() > 1 ? Cmd::AddMultiSendMessage : Cmd::AddNormalMessage;
    for (int index : transmitters) {
        CNODEData* node = m_manager->m_nodes[size_t(index)];
        CDBCElementDrawBase* nodeView = node->GetFirstView();
        if (!nodeView || std::any_of(message->m_views.begin(), message->m_views.end(),
                              [nodeView](const CDBCElementDrawBase* v) { return v->m_parent == nodeView; }))
            continue;
        auto kept = std::find_if(keptSlots.begin(), keptSlots.end(), [node](const auto& s) { return s.first == node; });
        int slot = kept != keptSlots.end() ? kept->second : nodeView->FirstFreeChildSlot();
        if (slot < 0) {
            nodeView->AddChildSlot(0);
            slot = int(nodeView->m_childSlots.size()) - 1;
        }
        PlaceInto(code, nodeView, slot, message);
    }
    m_placingAll = true;
    PlaceSignalsOf(message);
    m_placingAll = false;
    RelayoutMessage(dynamic_cast<CMSGViewElement*>(message->GetFirstView()));
    m_hotTarget = nullptr;
    m_current = nullptr;
    m_state = STATE_IDLE;
    for (CDBCElementDrawBase* element : message->m_views) {
        if (selectedNode && element->m_parent && element->m_parent->m_element == selectedNode) {
            DeselectAll();
            m_current = element;
            element->SetState(DISPLAY_SELECTED);
        }
    }
}

void CViewElementContain::Draw(DiagramPainter& painter)
{
    if (!m_busElement)
        return;
    m_busElement->Draw(painter);
    if (m_manager) {
        auto drawFirst = [&painter](auto& elements) {
            for (CDBCElement* element : elements) {
                CDBCElementDrawBase* view = element->GetFirstView();
                if (view && view->m_attached)
                    view->Draw(painter);
            }
        };
        drawFirst(m_manager->m_nodes);
        drawFirst(m_manager->m_messages);
        // A signal's element lies on its message's first element or floats: drawn
        // through the message, whose area tells at once whether any of them can show.
        for (CDBCElement* message : m_manager->m_messages) {
            auto* view = dynamic_cast<CMSGViewElement*>(message->GetFirstView());
            if (!view || view->m_children.empty() || !view->SignalsMayBeVisible())
                continue;
            for (CDBCElementDrawBase* signal : view->m_children) {
                if (signal->m_attached)
                    signal->Draw(painter);
            }
        }
        // The element being placed or moved is drawn last, on top.
        const bool dragging = m_state == STATE_PLACING || m_state == STATE_MOVING;
        for (CDBCElementDrawBase* element : m_floating) {
            if (element->m_attached && element->GetDrawKind() >= DRAW_SIGNAL && !(dragging && element == m_current))
                element->Draw(painter);
        }
    }
    if ((m_state == STATE_PLACING || m_state == STATE_MOVING) && m_current) {
        if (m_hotTarget)
            m_hotTarget->DrawTargetSlots(painter);
        // A message can go onto any node's lifeline: all of them show where, before the
        // pointer reaches one (an empty node's lifeline is only a stub otherwise).
        if (m_current->GetDrawKind() == DRAW_MESSAGE && m_manager) {
            for (CDBCElement* node : m_manager->m_nodes) {
                CDBCElementDrawBase* view = node->GetFirstView();
                if (view && view != m_hotTarget && view->m_parent)
                    view->DrawTargetSlots(painter);
            }
        }
        // The place the element docks into when dropped now, under it.
        if (m_current->m_snapped && m_current->m_dropTarget) {
            const LRect& r = m_current->m_rect;
            const int m = kDropHighlightMargin;
            painter.Rect(LRect{r.Left() - m, r.Bottom() - m, r.Right() + m, r.Top() + m}, m_res.penDropTarget,
                m_res.brushDropTarget);
        }
        m_current->Draw(painter);
    }
}
