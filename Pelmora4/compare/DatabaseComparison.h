#pragma once

#include <string>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;
class CodePage;

// One difference between two databases, the old one (A) and the new one (B). Texts are
// UTF-8: each model's bytes are converted with that file's own encoding first.
struct Difference {
    enum class Change { Added, Removed, Changed, Renamed };
    enum class Element {
        Database,            // VERSION, BS_, the database's comment
        Node,
        Message,
        Signal,
        Attribute,           // an attribute value of an element
        AttributeDefinition,
        ValueDescription,    // one value of a signal's or a variable's descriptions
        ValueTable,
        EnvironmentVariable,
        Statement,           // a statement kept as written
    };

    Change change = Change::Changed;
    Element element = Element::Database;
    // The group the difference is listed under ("message 0x120 EngineData", "node ECU",
    // "database", ...) and, inside it, what it is about ("signal Speed"; empty: the
    // group's element itself).
    std::string group;
    std::string subject;
    // The element in the command line's words (db, node:NAME, message:ID, signal:ID:SIG,
    // definition:KIND:NAME, table:NAME, variable:NAME, statement:KEYWORD).
    std::string target;
    std::string field; // what changed: "factor", an attribute's name, a described value...
    std::string oldValue;
    std::string newValue;
    bool quoted = false; // the values are texts (comments, units...), not numbers or names

    // The element in each model, or the nearest one that holds it there (the message of
    // a signal that model lacks); null where there is none. The program selects these.
    CDBCElement* inOld = nullptr;
    CDBCElement* inNew = nullptr;
};

// One database with the encoding of its file.
struct ComparedDatabase {
    const CDBCDataElementManager& model;
    const CodePage* encoding = nullptr; // null: the bytes are UTF-8 already
};

// Every difference in meaning between two databases; order and formatting never count.
// Listed database first, then nodes, messages by identifier (each with its signals),
// attribute definitions, value tables, environment variables and kept statements.
std::vector<Difference> CompareDatabases(const ComparedDatabase& oldDatabase, const ComparedDatabase& newDatabase);

namespace DifferenceText {

const char* ChangeName(Difference::Change change);   // "added", "removed", "changed", "renamed"
const char* ElementName(Difference::Element element); // "node", "signal", "attribute_definition"...
// What changed, without the group: "signal Speed: factor 0.1 -> 0.05".
std::string Detail(const Difference& difference);
// The whole line: "message 0x120 EngineData: signal Speed: factor 0.1 -> 0.05".
std::string Line(const Difference& difference);

} // namespace DifferenceText
