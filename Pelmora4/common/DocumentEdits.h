#pragma once

class CDBCDataElementManager;
class CDBCElement;
class QString;
class TextCodec;

// What an edit changed: the model (the saved text), or the picture alone (bus length,
// node columns, CAN FD drawing), which is an undo step that leaves the file as it is.
enum class EditEffect {
    Model,
    PictureOnly,
};

// The document as the GUI parts that edit it see it: its model and code page, the
// element tree's entry point, and its edit layer. A part applies a user's change with
// the model's operations and then commits it here as one step, which marks the document
// modified, tells the other parts and records the step for undo and redo.
class DocumentEdits {
public:
    virtual ~DocumentEdits() = default;
    virtual CDBCDataElementManager& Model() = 0;
    virtual const TextCodec& Codec() const = 0;
    // True while the model holds an opened file (not a new document).
    virtual bool HoldsLoadedFile() const = 0;
    // Creates (element null) or enters a model element of the creation code and inserts
    // it into the element tree.
    virtual CDBCElement* AddElement(int code, CDBCElement* element) = 0;
    // The element's item leaves the element tree (before the element is deleted).
    virtual void RemoveTreeItem(CDBCElement* element) = 0;
    // The change just applied is one undo step named `text` ("移动消息 EngineData1").
    virtual void CommitEdit(const QString& text, EditEffect effect = EditEffect::Model) = 0;
    // The diagram came to rest (nothing moving, placed, edited in place or floating) or
    // left it: undo and redo are possible only at rest.
    virtual void DiagramRestChanged() { }
};
