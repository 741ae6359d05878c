/*
 * Checks the element search at two levels. The classification cases feed texts straight to
 * Classify and look at the kind and number it reports. The run cases build a small model with a
 * diagram, search it, and compare both the returned hit count and the display state left on each
 * diagram element. The fixture wires manager and container to each other before adding elements,
 * and every search leaves its marks in that shared container.
 */
#include "app/ElementSearch.h"
#include "common/TextCodec.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CViewElementContain.h"
#include "model/CDBCDataElementManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ClassifyCase {
    const char* text;
    ElementSearch::Kind kind;
    // Compared only when the kind is Identifier; the name cases carry 0 as a filler.
    uint32_t identifier;
};

class ElementSearchClassify : public testing::TestWithParam<ClassifyCase> { };

TEST_P(ElementSearchClassify, TellsIdentifiersFromNames)
{
    const ClassifyCase& c = GetParam();
    const ElementSearch::Query query = ElementSearch::Classify(QString::fromUtf8(c.text));
    EXPECT_EQ(query.kind, c.kind) << c.text;
    if (c.kind == ElementSearch::Kind::Identifier) {
        EXPECT_EQ(query.identifier, c.identifier) << c.text;
    }
}

using Kind = ElementSearch::Kind;
// A single decimal digit is an identifier, but "15" without a prefix is a name. After 0x or 0X the
// digits are hexadecimal: none at all gives 0, while one foreign character, as in "0x1G", turns
// the whole text into a name. The last case is a Unicode digit five outside ASCII, which does not
// count as a digit.
INSTANTIATE_TEST_SUITE_P(Texts, ElementSearchClassify,
    testing::Values(ClassifyCase{"0x1A", Kind::Identifier, 26}, ClassifyCase{"0X1a", Kind::Identifier, 26},
        ClassifyCase{"5", Kind::Identifier, 5}, ClassifyCase{"15", Kind::Name, 0}, ClassifyCase{"a", Kind::Name, 0},
        ClassifyCase{"", Kind::Name, 0}, ClassifyCase{"0x", Kind::Identifier, 0},
        ClassifyCase{"0x123456789", Kind::Identifier, 0x23456789}, // only the last 8 digits
        ClassifyCase{"0x80000123", Kind::Identifier, 0x80000123}, ClassifyCase{"0x1G", Kind::Name, 0},
        ClassifyCase{"OPTION1", Kind::Name, 0}, ClassifyCase{"\u0665", Kind::Name, 0}));

// A model of two nodes, three messages and two signals; every element but the last
// signal has a diagram element.
class ElementSearchRun : public testing::Test {
protected:
    void SetUp() override
    {
        manager.CreateElement(CREATE_BUS);
        container.SetManager(&manager);
        manager.m_diagram = &container;
        bus = View(manager.m_bus);
        node1 = AddNode("Engine");
        node2 = AddNode("Gateway15");
        msg5 = AddMessage("Status", 5);
        msg26 = AddMessage("Engine1A", 26);
        msg21 = AddMessage("Body", 21);
        signal = View(Named(manager.CreateSignal(MUX_PLAIN), "EngineSpeed"));
        // Gets no diagram element, so its name matches "Engine" without adding to the hits.
        Named(manager.CreateSignal(MUX_PLAIN), "EngineHidden");
    }

    template <typename Element>
    Element* Named(Element* element, const char* name)
    {
        element->m_name = name;
        return element;
    }
    CDBCElementDrawBase* View(CDBCElement* element)
    {
        // The container takes ownership; the fixture keeps plain pointers to look at the states
        // later.
        return container.Adopt(std::make_unique<CDBCElementDrawBase>(element));
    }
    CDBCElementDrawBase* AddNode(const char* name) { return View(Named(manager.CreateNode(), name)); }
    CDBCElementDrawBase* AddMessage(const char* name, int64_t id)
    {
        CMSGData* message = Named(manager.CreateMessage(), name);
        message->m_id = id;
        return View(message);
    }
    int Search(const char* text) { return ElementSearch::Run(&manager, &container, QString::fromUtf8(text), codec); }
    // The order must stay that of RunCase::states, since the vectors are compared as a whole.
    std::vector<int> States() const
    {
        return {node1->m_displayState, node2->m_displayState, msg5->m_displayState, msg26->m_displayState,
            msg21->m_displayState, signal->m_displayState};
    }

    CDBCDataElementManager manager;
    CViewElementContain container;
    TextCodec codec{QStringLiteral("UTF-8")};
    CDBCElementDrawBase* bus = nullptr;
    CDBCElementDrawBase *node1 = nullptr, *node2 = nullptr, *msg5 = nullptr, *msg26 = nullptr, *msg21 = nullptr,
                        *signal = nullptr;
};

struct RunCase {
    const char* text;
    std::vector<int> states; // node1, node2, msg5, msg26, msg21, signal
};

class ElementSearchMarks : public ElementSearchRun, public testing::WithParamInterface<RunCase> { };

TEST_P(ElementSearchMarks, MarksExactlyTheHits)
{
    msg21->SetState(DISPLAY_SELECTED); // an earlier state is reset first
    Search(GetParam().text);
    EXPECT_EQ(States(), GetParam().states) << GetParam().text;
    // The bus is not part of States(). Even the empty text, which hits all six others, must leave
    // it unmarked.
    EXPECT_EQ(bus->m_displayState, DISPLAY_NORMAL);
}

// 2 is a hit, 1 is none. "5" finds message 5 but not Gateway15, so an identifier is not looked up
// in names. "15" finds Gateway15 but not message 21, which is 0x15. "E" against "engine" shows
// that case counts.
INSTANTIATE_TEST_SUITE_P(Texts, ElementSearchMarks,
    testing::Values(RunCase{"0x1A", {1, 1, 1, 2, 1, 1}}, RunCase{"0X1a", {1, 1, 1, 2, 1, 1}},
        RunCase{"5", {1, 1, 2, 1, 1, 1}}, RunCase{"15", {1, 2, 1, 1, 1, 1}}, RunCase{"E", {2, 1, 1, 2, 1, 2}},
        RunCase{"engine", {1, 1, 1, 1, 1, 1}}, RunCase{"", {2, 2, 2, 2, 2, 2}},
        RunCase{"OPTION1", {1, 1, 1, 1, 1, 1}}, RunCase{"Engine", {2, 1, 1, 2, 1, 2}}));

TEST_F(ElementSearchRun, ElementsWithoutDiagramElementAreSkipped)
{
    EXPECT_EQ(Search("Engine"), 3); // Engine, Engine1A, EngineSpeed; not EngineHidden
}

TEST_F(ElementSearchRun, WithoutBusOnlyTheResetHappens)
{
    msg5->SetState(DISPLAY_FOUND);
    // With a bus the empty text would hit everything; without one the count is 0, yet the old mark
    // on msg5 is still cleared.
    manager.m_bus = nullptr;
    EXPECT_EQ(Search(""), 0);
    EXPECT_EQ(msg5->m_displayState, DISPLAY_NORMAL);
    EXPECT_EQ(ElementSearch::Run(nullptr, nullptr, QStringLiteral("x"), codec), 0);
}

TEST_F(ElementSearchRun, NamesAreComparedInTheCodePage)
{
    TextCodec gbk(QStringLiteral("GBK"));
    static_cast<CDBCElement*>(node2->m_element)->m_name = "\xD6\xD0\xCE\xC4"; // 中文 in GBK
    // 文 is CE C4 in GBK, the last two bytes of the name. Encoded as UTF-8 it would be three other
    // bytes and match nothing, so the codec passed in decides the result.
    EXPECT_EQ(ElementSearch::Run(&manager, &container, QStringLiteral("文"), gbk), 1);
    EXPECT_EQ(node2->m_displayState, DISPLAY_FOUND);
}

} // namespace
