#pragma once

#include "OriginTag.h"

#include "AttrRecord.h"
#include "CompactVector.h"
#include "ElementKind.h"

#include <cstdint>
#include <string>
#include <vector>

class CDBCDataElementManager;
class CDBCElementDrawBase; // a diagram element; the model only stores the pointers

// Base of every model element. Elements hold no pointers to each other: their
// relations are cells of the manager's relation matrices, addressed by the index of
// each element in the manager array of its kind.
class CDBCElement {
public:
    virtual ~CDBCElement() = default;

    std::string m_name;
    std::string m_comment;
    AttrValueList m_attrValues;
    CompactVector<CDBCElementDrawBase*> m_views; // first entry is drawn and hit-tested
    ElementOrigin m_origin;
    CDBCDataElementManager* m_manager = nullptr;
    int32_t m_kind = KIND_NONE; // beside m_arrayIndex: two ints in one word

    int GetKind() const { return m_kind; }
    // The element whose relation cell with this one equals cellValue (1 = owner).
    virtual CDBCElement* GetParent(int cellValue) const;
    // Appends the manager indices of the related elements of the next kind, in
    // increasing order; returns how many (-1 for grouping elements).
    virtual int GetRelatedIndices(std::vector<int>& indices) const;
    CDBCElementDrawBase* GetFirstView() const;
    void SetManager(CDBCDataElementManager* manager) { m_manager = manager; }
    int GetPositionInParent() const;
    int GetIndex() const;
    virtual int GetRelationWidth() const;
    // Child number `index` in the manager array of the next kind; throws
    // std::invalid_argument for an index outside that array.
    virtual CDBCElement* GetChild(int index) const;
    virtual CDBCElement* GetRelated(int index) const;
    int RemoveView(CDBCElementDrawBase* view);
    virtual int GetChildCount() const = 0;

    void AddAttrValue(int defIndex, const AttrRecord& record);
    void RemoveAttrValue(int defIndex);
    void SetAttrValue(int defIndex, const AttrRecord& record);

protected:
    explicit CDBCElement(int32_t kind, std::string name)
        : m_name(std::move(name)), m_kind(kind) { }

private:
    friend class CDBCDataElementManager;
    int m_arrayIndex = -1; // kept up to date by the manager so GetIndex is O(1)
};
