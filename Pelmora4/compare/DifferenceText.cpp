/*
 * Turns a Difference into fixed lower-case names and a short English text. Line puts the group
 * before Detail, and Detail joins the subject, the label from FieldLabel and the value or values
 * that the kind of change uses. Nothing is kept between calls, so they may come in any order.
 */
#include "DatabaseComparison.h"

namespace DifferenceText {

const char* ChangeName(Difference::Change change)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a Change is added.
    switch (change) {
    case Difference::Change::Added:
        return "added";
    case Difference::Change::Removed:
        return "removed";
    case Difference::Change::Renamed:
        return "renamed";
    case Difference::Change::Changed:
        break;
    }
    return "changed";
}

const char* ElementName(Difference::Element element)
{
    switch (element) {
    case Difference::Element::Database:
        return "database";
    case Difference::Element::Node:
        return "node";
    case Difference::Element::Message:
        return "message";
    case Difference::Element::Signal:
        return "signal";
    case Difference::Element::Attribute:
        return "attribute";
    case Difference::Element::AttributeDefinition:
        return "attribute_definition";
    case Difference::Element::ValueDescription:
        return "value_description";
    case Difference::Element::ValueTable:
        return "value_table";
    case Difference::Element::EnvironmentVariable:
        return "environment_variable";
    case Difference::Element::Statement:
        return "statement";
    }
    // Reached only by a value outside the elements listed above.
    return "";
}

namespace {

// A text in quotes with its line ends visible, so that one difference stays one line.
std::string Shown(const std::string& value, bool quoted)
{
    if (!quoted)
        return value;
    std::string shown = "\"";
    for (char c : value) {
        // Quotes and backslashes are escaped as well, so that a real line end, shown as \n, can be
        // told from a backslash and an n in the value, shown as \\n.
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '"' || c == '\\')
            shown += std::string("\\") + c;
        else
            shown += c;
    }
    return shown + "\"";
}

std::string FieldLabel(const Difference& difference)
{
    switch (difference.element) {
    case Difference::Element::Attribute:
        return "attribute " + difference.field;
    case Difference::Element::ValueDescription:
    case Difference::Element::ValueTable:
        // An empty field gives an empty label, so that AddedOrRemoved starts with the bare word
        // and not with a dangling "value ".
        return difference.field.empty() ? std::string() : "value " + difference.field;
    default:
        return difference.field;
    }
}

std::string AddedOrRemoved(const std::string& label, const char* word, const std::string& value, bool quoted)
{
    // Label "value 3" with the quoted value On gives: value 3 added: "On". An empty value drops
    // the colon, and an empty label leaves the word alone in front.
    std::string text = label.empty() ? std::string(word) : label + " " + word;
    return value.empty() ? text : text + ": " + Shown(value, quoted);
}

} // namespace

std::string Detail(const Difference& difference)
{
    std::string text = difference.subject.empty() ? std::string() : difference.subject + ": ";
    const std::string label = FieldLabel(difference);
    switch (difference.change) {
    case Difference::Change::Added:
        return text + AddedOrRemoved(label, "added", difference.newValue, difference.quoted);
    case Difference::Change::Removed:
        return text + AddedOrRemoved(label, "removed", difference.oldValue, difference.quoted);
    case Difference::Change::Renamed:
        // The label is left out here. A signal's subject already has the new name, so its rename
        // reads: signal New: renamed Old -> New.
        return text + "renamed " + difference.oldValue + " -> " + difference.newValue;
    case Difference::Change::Changed:
        break;
    }
    return text + label + " " + Shown(difference.oldValue, difference.quoted) + " -> "
        + Shown(difference.newValue, difference.quoted);
}

std::string Line(const Difference& difference)
{
    return difference.group + ": " + Detail(difference);
}

} // namespace DifferenceText
