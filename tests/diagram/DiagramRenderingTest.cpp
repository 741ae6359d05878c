// The rendered picture of the example database, printing and painting on screen.
#include "DiagramFixture.h"

namespace {

// ---- rendering -------------------------------------------------------------------------

class Rendering : public Diagram {
protected:
    // The whole diagram at a quarter of its size.
    QImage Render(double scale)
    {
        const DiagramLayout& layout = Container().m_layout;
        QImage image(int(layout.width * scale) + 1, int(layout.height * scale) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QTransform toDevice(scale, 0, 0, -scale, 0, layout.height * scale);
        view.RenderTo(painter, toDevice, scale, LRect{0, 0, layout.width, layout.height});
        painter.end();
        transform = toDevice;
        return image;
    }
    // Part of the diagram, enlarged.
    QImage RenderArea(const LRect& area, double scale)
    {
        QImage image(int(area.Width() * scale), int(area.Height() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        transform = QTransform(scale, 0, 0, -scale, -area.Left() * scale, area.Top() * scale);
        view.RenderTo(painter, transform, scale, area);
        painter.end();
        return image;
    }
    // Whether the pixel at the middle of the logical unit square (x, y) is dark.
    bool DarkAt(const QImage& image, int x, int y) const
    {
        return Dark(image.pixel(transform.map(QPointF(x + 0.5, y + 0.5)).toPoint()));
    }
    static bool Dark(QRgb pixel) { return qGray(pixel) < 160; }
    // Whether some pixel within `radius` of the logical point is dark.
    bool InkNear(const QImage& image, int x, int y, int radius = 1) const
    {
        const QPoint centre = transform.map(QPointF(x, y)).toPoint();
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image.rect().contains(p) && Dark(image.pixel(p)))
                    return true;
            }
        return false;
    }
    QTransform transform;
};

TEST_F(Rendering, DemoDiagramShowsBusNodesAndMessagesWhereTheGeometrySays)
{
    OpenDemo();
    const QImage image = Render(0.5);
    if (qEnvironmentVariableIsSet("PELMORA_DIAGRAM_PNG")) // to look at it
        image.save(qEnvironmentVariable("PELMORA_DIAGRAM_PNG"));
    const LRect bus = Container().m_busElement->m_rect;
    // The bus outline, top and bottom, along its length; empty inside.
    for (int x : {bus.left + 50, 1000, 2500, bus.right - 50}) {
        EXPECT_TRUE(InkNear(image, x, bus.y1)) << x;
        EXPECT_TRUE(InkNear(image, x, bus.y2)) << x;
    }
    for (CNODEData* node : Manager().m_nodes) {
        SCOPED_TRACE(node->m_name);
        const LRect box = node->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, box.left, box.Bottom() + 10));
        EXPECT_TRUE(InkNear(image, box.right, box.Bottom() + 10));
        EXPECT_TRUE(InkNear(image, box.left + 30, box.Bottom()));
    }
    int bars = 0;
    for (CMSGData* message : Manager().m_messages) {
        SCOPED_TRACE(message->m_name);
        const LRect bar = message->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, bar.left + 100, bar.Top()));
        EXPECT_TRUE(InkNear(image, bar.left + 100, bar.Bottom()));
        EXPECT_TRUE(InkNear(image, bar.right, bar.Bottom() + 15));
        ++bars;
    }
    EXPECT_EQ(bars, 14);
    // Far from every element (above the highest signal label) the picture is empty.
    EXPECT_FALSE(InkNear(image, 400, 1300, 3));
    EXPECT_FALSE(InkNear(image, 3500, 150 + 20, 3)); // inside the bus bar, away from its text
}

TEST_F(Rendering, SelectedMessagesShowTheirCornerButtons)
{
    OpenDemo();
    CMSGViewElement* plain = MessageView(513);
    CMSGViewElement* multi = MessageView(1792);
    ASSERT_NE(dynamic_cast<CMulSendMSGViewElement*>(multi), nullptr);
    for (CMSGViewElement* message : {plain, multi}) {
        message->SetState(DISPLAY_SELECTED);
        const LRect bar = message->m_rect;
        const QImage image = RenderArea(LRect{bar.right - 20, bar.y1 - 20, bar.right + 20, bar.y2 + 20}, 4.0);
        SCOPED_TRACE(message == plain ? "plain" : "multi-send");
        // Handle 1 at the upper right corner: black, with a white triangle pointing right.
        EXPECT_FALSE(DarkAt(image, bar.right - 3, bar.y2));
        EXPECT_FALSE(DarkAt(image, bar.right, bar.y2));
        EXPECT_TRUE(DarkAt(image, bar.right + 3, bar.y2 + 3)); // the handle's corner beside the tip
        EXPECT_TRUE(DarkAt(image, bar.right + 3, bar.y2 - 4));
        // Handle 0, the length handle, is plain black.
        const int middle = bar.y2 - 15;
        EXPECT_TRUE(DarkAt(image, bar.right - 3, middle));
        // Handle 4 at the lower right corner: only the multi-send element has it.
        EXPECT_EQ(DarkAt(image, bar.right + 3, bar.y1 - 4), message == multi);
        if (message == multi) {
            EXPECT_FALSE(DarkAt(image, bar.right - 3, bar.y1)); // its triangle
        }
    }
}

TEST_F(Rendering, PrintedPageShowsBusAndNodesAtTheBottom)
{
    OpenDemo();
    const QRect page(0, 0, 1100, 850);
    QImage image(page.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.RenderPage(painter, page);
    painter.end();
    const DiagramLayout& layout = Container().m_layout;
    transform = CPelmora4View::PrintTransform(layout.width, layout.height, page.width(), page.height(), nullptr);
    const LRect bus = Container().m_busElement->m_rect;
    for (int x : {bus.left + 50, 2500, bus.right - 50}) {
        EXPECT_TRUE(InkNear(image, x, bus.y1)) << x;
        EXPECT_TRUE(InkNear(image, x, bus.y2)) << x;
    }
    for (CNODEData* node : Manager().m_nodes) {
        SCOPED_TRACE(node->m_name);
        const LRect box = node->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, box.left, box.Bottom() + 25));
        EXPECT_TRUE(InkNear(image, box.right, box.Bottom() + 25));
    }
    // The wide diagram fills the page's width at its bottom; above it the page is blank.
    const QPoint top = transform.map(QPointF(0, layout.height)).toPoint();
    EXPECT_EQ(transform.map(QPointF(0, 0)).toPoint(), QPoint(0, page.height()));
    for (int y = 0; y < top.y() - 1; y += 7)
        for (int x = 0; x < page.width(); x += 7)
            ASSERT_FALSE(Dark(image.pixel(x, y))) << x << "," << y;
}

// The page set-up command edits the application's printer; printing must use it.
TEST_F(Rendering, PrintingUsesThePrinterOfThePageSetUp)
{
    ModalGuard guard;
    QPrinter setUp(QPrinter::HighResolution);
    setUp.setPageOrientation(QPageLayout::Landscape);
    view.SetPrinter(&setUp);
    OpenDemo();
    QPrinter* used = nullptr;
    WhenModalShown([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal))
            used = dialog->printer();
        modal->close();
    });
    EXPECT_TRUE(view.OnCmdMsg(57609));
    EXPECT_EQ(used, &setUp);
    view.SetPrinter(nullptr);
}

TEST_F(Rendering, PrintPreviewCommandPrintsTheDiagramToPdf)
{
    ModalGuard guard;
    auto printToPdf = [this](const QString& path) {
        int pages = -1;
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            preview->updatePreview();
            pages = preview->pageCount();
            preview->print();
            dialog->reject();
        });
        EXPECT_TRUE(view.OnCmdMsg(57609));
        EXPECT_EQ(pages, 1);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    NewDiagram();
    const QByteArray empty = printToPdf(workspace.Path(QStringLiteral("empty.pdf")));
    OpenDemo();
    const QByteArray demo = printToPdf(workspace.Path(QStringLiteral("demo.pdf")));
    EXPECT_TRUE(demo.startsWith("%PDF"));
    // The nodes, messages and their texts make the demo's page far larger than the bus alone.
    EXPECT_GT(demo.size(), empty.size() + 4000) << empty.size() << " / " << demo.size();
}

TEST_F(Rendering, OnlyElementsInTheVisibleAreaAreDrawn)
{
    OpenDemo();
    const DiagramLayout& layout = Container().m_layout;
    QImage image(int(layout.width * 0.5), int(layout.height * 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    transform = QTransform(0.5, 0, 0, -0.5, 0, layout.height * 0.5);
    // Only the left 1000 units are visible: the last node is not drawn.
    view.RenderTo(painter, transform, 0.5, LRect{0, 0, 1000, layout.height});
    painter.end();
    const LRect gw = NodeView("GW")->m_rect;
    const LRect ecm = NodeView("ECM")->m_rect;
    EXPECT_TRUE(InkNear(image, ecm.left, ecm.Bottom() + 10));
    EXPECT_FALSE(InkNear(image, gw.left, gw.Bottom() + 10));
}

// A node name longer than its box is cut at the box's right edge; the tooltip over the
// node gives the whole name.
TEST_F(Rendering, LongNodeNamesStayInsideTheirBoxes)
{
    OpenDemo();
    CNODEViewElement* node = NodeView("ECM");
    node->m_element->m_name = "ECM_with_a_node_name_far_longer_than_its_box";
    const LRect box = node->m_rect;
    const QImage image = RenderArea(LRect{box.left - 10, box.y1 - 10, box.right + 60, box.y2 + 10}, 4.0);
    const int middle = (box.y1 + box.y2) / 2;
    EXPECT_TRUE(InkNear(image, box.left + 12, middle, 8)); // the name's beginning
    for (int x = box.right + 2; x < box.right + 50; x += 2)
        for (int y = middle - 10; y <= middle + 10; y += 2)
            EXPECT_FALSE(DarkAt(image, x, y)) << x - box.right << " right of the box, " << y - middle;

    Reveal(box.left, box.y1);
    QHelpEvent help(QEvent::ToolTip, Centre(box), view.viewport()->mapToGlobal(Centre(box)));
    QApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("ECM_with_a_node_name_far_longer_than_its_box"));
    QToolTip::hideText();
}

// The CAN FD summary inside a short bar ends before the length number right of the bar.
TEST_F(Rendering, TheCanFdSummaryStaysInsideItsBar)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    message->SetState(DISPLAY_SELECTED);
    Container().m_current = message;
    ASSERT_TRUE(view.OnCmdMsg(32784)); // CAN FD
    ASSERT_EQ(message->m_isFD, 1);
    message->SetState(DISPLAY_NORMAL);
    const LRect bar = message->m_rect;
    const QImage image = RenderArea(LRect{bar.left - 10, bar.y1 - 30, bar.right + 60, bar.y2 + 30}, 4.0);
    for (int y = bar.y1 + 6; y < bar.y1 + 14; ++y) {
        EXPECT_FALSE(DarkAt(image, bar.right + 2, y)) << y - bar.y1;
        EXPECT_FALSE(DarkAt(image, bar.right + 3, y)) << y - bar.y1;
    }
}

// Zoomed out until the diagram is smaller than the view, it sits in the view's middle.
TEST_F(Rendering, ASmallDiagramIsCentredInTheView)
{
    OpenDemo();
    for (int i = 0; i < 12; ++i)
        Wheel(QPoint(500, 350), -120, Qt::ControlModifier);
    const DiagramLayout& layout = Container().m_layout;
    const double scale = view.ZoomScale();
    ASSERT_LT(layout.width * scale, view.viewport()->width());
    ASSERT_LT(layout.height * scale, view.viewport()->height());
    const QPointF middle = view.ToDevice(QPointF(layout.width / 2.0, layout.height / 2.0));
    EXPECT_NEAR(middle.x(), view.viewport()->width() / 2.0, 2.0);
    EXPECT_NEAR(middle.y(), view.viewport()->height() / 2.0, 2.0);
    // Clicks still find what is drawn where they land.
    const LRect ecm = NodeView("ECM")->m_rect;
    const QPointF logical = view.ToLogical(view.ToDevice(QPointF(ecm.left + 5, ecm.y1 + 5)));
    EXPECT_EQ(Container().FindElementAt(int(logical.x()), int(logical.y())), NodeView("ECM"));
}

TEST_F(Rendering, ViewPaintsTheDiagramOnScreen)
{
    OpenDemo();
    Reveal(500, 150);
    const QImage grab = view.viewport()->grab().toImage();
    const QPoint bus = Device(500, 150);
    ASSERT_TRUE(grab.rect().contains(bus));
    bool ink = false;
    for (int dy = -1; dy <= 1; ++dy)
        ink = ink || Dark(grab.pixel(bus + QPoint(0, dy)));
    EXPECT_TRUE(ink);
    EXPECT_FALSE(Dark(grab.pixel(Device(500, 170)))); // inside the bar
}



} // namespace
