/*
 * Turns the findings of a comparison into Difference records, appended to one list in the order of
 * the calls. Added, Removed, Renamed and Changed each fix the kind of change and go through Add,
 * which copies the place into the record. Text, Word and Number compare first and record a Changed
 * only when the two sides differ, so callers can pass both values untested.
 */
#include "ComparisonParts.h"

namespace Comparison {

void DifferenceList::Add(const Place& place, Difference::Change change, std::string field, std::string oldValue,
    std::string newValue, bool quoted)
{
    Difference difference;
    difference.change = change;
    difference.element = place.element;
    difference.group = place.group;
    difference.subject = place.subject;
    difference.target = place.target;
    difference.field = std::move(field);
    difference.oldValue = std::move(oldValue);
    difference.newValue = std::move(newValue);
    difference.quoted = quoted;
    difference.inOld = place.inOld;
    difference.inNew = place.inNew;
    items.push_back(std::move(difference));
}

void DifferenceList::Added(const Place& place, std::string field, std::string value, bool quoted)
{
    // Only the new value is filled. Removed fills only the old one, and DifferenceText::Detail
    // reads the side that matches the change.
    Add(place, Difference::Change::Added, std::move(field), {}, std::move(value), quoted);
}

void DifferenceList::Removed(const Place& place, std::string field, std::string value, bool quoted)
{
    Add(place, Difference::Change::Removed, std::move(field), std::move(value), {}, quoted);
}

void DifferenceList::Renamed(const Place& place, std::string oldName, std::string newName)
{
    Add(place, Difference::Change::Renamed, "name", std::move(oldName), std::move(newName), false);
}

void DifferenceList::Changed(const Place& place, std::string field, std::string oldValue, std::string newValue,
    bool quoted)
{
    Add(place, Difference::Change::Changed, std::move(field), std::move(oldValue), std::move(newValue), quoted);
}

void DifferenceList::Text(const Place& place, const char* field, const std::string& a, const std::string& b)
{
    if (a != b)
        Changed(place, field, a, b, true);
}

void DifferenceList::Word(const Place& place, const char* field, const std::string& a, const std::string& b)
{
    // Same test as Text, but the values are shown bare, as in: order intel -> motorola.
    if (a != b)
        Changed(place, field, a, b, false);
}

void DifferenceList::Number(const Place& place, const char* field, double a, double b)
{
    // SameNumber decides, not the printed forms; text is made only for numbers that differ.
    if (!ComparedText::SameNumber(a, b))
        Changed(place, field, ComparedText::Number(a), ComparedText::Number(b), false);
}

} // namespace Comparison
