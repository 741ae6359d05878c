#pragma once

// A document for the editors' tests: a model read from DBC text behind the edit
// layer's interface, recording the steps committed; and helpers that type and click
// as a user does.
#include "app/TestSupport.h"

#include "common/DocumentEdits.h"
#include "editors/CMSGSIGStatic.h"
#include "editors/SignalShapes.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"
#include "support/TestModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

class RecordingDocument : public DocumentEdits {
public:
    explicit RecordingDocument(std::string_view dbc, const QString& encoding = QStringLiteral("UTF-8"))
        : RecordingDocument(ReadModel(dbc), encoding)
    {
    }
    RecordingDocument(std::unique_ptr<TestModel> read, const QString& encoding)
        : model(std::move(read))
        , codec(encoding)
    {
    }

    CDBCDataElementManager& Model() override { return *model->manager; }
    const TextCodec& Codec() const override { return codec; }
    bool HoldsLoadedFile() const override { return true; }
    CDBCElement* AddElement(int, CDBCElement* element) override { return element; }
    void RemoveTreeItem(CDBCElement* element) override { removedTreeItems.push_back(element); }
    void CommitEdit(const QString& text, EditEffect) override { steps << text; }

    std::unique_ptr<TestModel> model;
    TextCodec codec;
    QStringList steps;
    std::vector<CDBCElement*> removedTreeItems;
};

// Replaces the text of an edit as typed: select all, then the keys.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // The test keyboard knows only ASCII keys; other characters come as an input method's.
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

inline void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The bits (byte * 8 + bit) the grid frames in red as shared by signals sent together.
inline std::vector<int> RedCells(const CMSGSIGStatic& grid)
{
    const GridGeometry& g = grid.Geometry();
    std::vector<int> cells;
    for (int row = 0; row < g.rowCount; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            if (grid.Picture().pixelColor(g.CellLeft(bit) + 1, g.RowTop(row) + g.rowHeight / 4) == QColor(Qt::red))
                cells.push_back(row * 8 + bit);
        }
    }
    return cells;
}

inline std::vector<int> BitRange(int first, int last)
{
    std::vector<int> bits;
    for (int bit = first; bit <= last; ++bit)
        bits.push_back(bit);
    return bits;
}

// A database with plain, multiplexed and misfit signals and value descriptions.
inline const char* EditorDbc()
{
    return R"(BU_: ECU TCU ABS
BO_ 100 Engine: 8 ECU
 SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] "km/h" TCU ABS
 SG_ Temp : 23|8@0- (1,-40) [-40|215] "C" TCU
BO_ 200 Muxed: 8 ECU
 SG_ Mode M : 0|4@1+ (1,0) [0|15] "" TCU
 SG_ PageA m0 : 8|8@1+ (1,0) [0|255] "" TCU
 SG_ PageB m1 : 8|16@1+ (1,0) [0|0] "" TCU
 SG_ PageC m2 : 16|8@1+ (1,0) [0|0] "" ABS
BO_ 300 Short: 4 ECU
 SG_ Wide : 24|16@1+ (1,0) [0|0] "" TCU
CM_ SG_ 100 Speed "Vehicle speed";
VAL_ 100 Speed 0 "Stop" 4294967295 "Invalid" ;
)";
}
