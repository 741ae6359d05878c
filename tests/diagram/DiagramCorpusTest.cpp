// Every real database that reads goes through the program's own path: opened by the
// document, its diagram rebuilt from the model, saved, and read again. The diagram's
// rebuild docks one element per node and message and links them to the model as it
// goes; a rebuild that changed the model (owners, senders, relations) would corrupt
// the user's file on the next save, which this test catches on files written by others.
#include "app/TestSupport.h"

#include "app/CPelmora4Doc.h"
#include "app/DocumentPanes.h"
#include "common/TextCodec.h"
#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"
#include "diagram/CMSGViewElement.h"
#include "diagram/CNODEViewElement.h"
#include "diagram/CSIGViewBase.h"
#include "diagram/CViewElementContain.h"
#include "model/CNODEData.h"
#include "model/CSIGData.h"
#include "support/CorpusFiles.h"
#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include "dbcfile/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where every element of the diagram stands: its box, and for a signal its label and
// whether it is shown; for a message its rows.
std::vector<std::string> Geometry(const CDBCDataElementManager& model)
{
    std::vector<std::string> lines;
    auto add = [&](const CDBCElement* element) {
        for (const CDBCElementDrawBase* view : element->m_views) {
            std::string line = element->m_name + " " + std::to_string(view->m_rect.left) + "," + std::to_string(view->m_rect.y1)
                + "," + std::to_string(view->m_rect.right) + "," + std::to_string(view->m_rect.y2);
            if (const auto* signal = dynamic_cast<const CSIGViewBase*>(view))
                line += " label " + std::to_string(signal->m_labelX) + "," + std::to_string(signal->m_labelY) + " hidden "
                    + std::to_string(signal->m_hidden);
            if (const auto* message = dynamic_cast<const CMSGViewElement*>(view))
                line += " rows " + std::to_string(message->m_rows);
            lines.push_back(line);
        }
    };
    for (const CNODEData* node : model.m_nodes)
        add(node);
    for (const CMSGData* message : model.m_messages)
        add(message);
    for (const CSIGData* signal : model.m_signals)
        add(signal);
    return lines;
}

TEST(DiagramCorpus, OpeningAndSavingThroughTheDiagramKeepsEveryDatabase)
{
    const std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    MessageRecorder messages;
    ScriptedFileDialogs dialogs;
    TestWorkspace workspace;
    TextCodec codec{QStringLiteral("UTF-8")};
    NoPanes panes;
    int opened = 0;
    size_t signalElements = 0;
    for (const fs::path& file : files) {
        std::string contents;
        std::string error;
        ASSERT_TRUE(AtomicFile::ReadAll(file.string(), contents, &error)) << error;
        auto original = ReadRaw(contents);
        if (original->result != 0)
            continue;
        SCOPED_TRACE(file.string());

        CPelmora4Doc document(codec, dialogs);
        document.SetPanes(&panes);
        CPelmora4View view;
        view.SetDocument(&document);
        ASSERT_TRUE(document.OnOpenDocument(QString::fromStdString(file.string())));
        view.OnInitialUpdate();
        EXPECT_FALSE(document.HasFloatingElements());
        EXPECT_FALSE(document.IsModified());
        // Every signal that fits has one element, on its message's first element; one
        // that does not fit has none.
        for (CSIGData* signal : document.m_dataManager.m_signals) {
            CMSGData* message = signal->GetMessage();
            CDBCElementDrawBase* messageView = message ? message->GetFirstView() : nullptr;
            const size_t expected = messageView && signal->m_inRange == 1 ? 1 : 0;
            ASSERT_EQ(signal->m_views.size(), expected) << signal->m_name;
            // A multiplexed signal lies under its message's switch element.
            if (expected) {
                EXPECT_EQ(static_cast<const CDBCElementDrawBase*>(CViewElementContain::MessageUnder(signal->m_views[0])), messageView) << signal->m_name;
            }
            signalElements += expected;
        }

        // A rebuild lays out each message once, after all rows are known: every message
        // stands at its slot, as laying out every slot again and then the signals gives.
        const std::vector<std::string> built = Geometry(document.m_dataManager);
        for (CNODEData* node : document.m_dataManager.m_nodes) {
            if (auto* nodeView = dynamic_cast<CNODEViewElement*>(node->GetFirstView()))
                nodeView->ReflowFrom(0);
        }
        for (CMSGData* message : document.m_dataManager.m_messages)
            PlaceMessageSignals(dynamic_cast<CMSGViewElement*>(message->GetFirstView()));
        // The identifier's width is counted without its label, as the label writes it.
        for (CMSGData* message : document.m_dataManager.m_messages) {
            if (const auto* view = dynamic_cast<const CMSGViewElement*>(message->GetFirstView())) {
                ASSERT_EQ(view->IdTextLength(), view->LabelText().indexOf(QLatin1String("  "))) << message->m_id;
            }
        }
        // A signal's label: its name, byte order, start bit and length.
        for (CSIGData* signal : document.m_dataManager.m_signals) {
            if (signal->m_views.empty())
                continue;
            const QString expected = QStringLiteral("%1(%2|%3:%4)")
                                         .arg(codec.ToUnicode(signal->m_name))
                                         .arg(QChar(signal->m_byteOrder == BYTE_ORDER_MOTOROLA ? u'M' : u'I'))
                                         .arg(signal->m_startBit)
                                         .arg(signal->m_bitLength);
            ASSERT_EQ(dynamic_cast<const CSIGViewBase*>(signal->m_views[0])->LabelText(), expected);
        }
        const std::vector<std::string> relaid = Geometry(document.m_dataManager);
        ASSERT_EQ(relaid.size(), built.size());
        const auto differs = std::mismatch(built.begin(), built.end(), relaid.begin());
        EXPECT_TRUE(differs.first == built.end()) << "built " << *differs.first << "; laid out again " << *differs.second;

        const QString saved = workspace.Path(QStringLiteral("saved.dbc"));
        ASSERT_TRUE(document.OnSaveDocument(saved));
        std::string written;
        ASSERT_TRUE(AtomicFile::ReadAll(saved.toStdString(), written, &error)) << error;
        auto reread = ReadRaw(written);
        ASSERT_EQ(reread->result, 0) << reread->Error().line << ": " << reread->Error().Describe();
        const std::vector<std::string> differences = CompareModels(*original->manager, *reread->manager);
        EXPECT_TRUE(differences.empty()) << differences.front();
        ++opened;
    }
    EXPECT_GT(opened, 100);
    EXPECT_GT(signalElements, 10000u);
}

} // namespace
