/*
 * Reads DBC text into a new model and looks up its elements for tests. The reader's result is
 * stored beside the manager, so a model comes back whatever that result is.
 */
#include "TestModel.h"

const char* const kDbcHeader = "VERSION \"\"\n\nNS_ :\n\tCM_\n\nBS_:\n\n";

CSIGData* TestModel::Signal(int64_t id, std::string_view name) const
{
    return manager->FindSignalInMessage(Message(id), name);
}

std::vector<std::string> TestModel::RelatedNames(const CDBCElement* element) const
{
    std::vector<int> indices;
    element->GetRelatedIndices(indices);
    std::vector<std::string> names;
    for (int index : indices)
        names.push_back(element->GetRelated(index)->m_name);
    return names;
}

std::unique_ptr<TestModel> ReadRaw(std::string_view text)
{
    auto model = std::make_unique<TestModel>();
    model->result = model->manager->m_fileOp->ReadDbc(text);
    return model;
}

std::unique_ptr<TestModel> ReadModel(std::string_view text)
{
    // The text must begin with VERSION exactly; a leading space or line feed gets the header put
    // in front.
    if (text.substr(0, 7) == "VERSION")
        return ReadRaw(text);
    return ReadRaw(std::string(kDbcHeader) + std::string(text));
}
