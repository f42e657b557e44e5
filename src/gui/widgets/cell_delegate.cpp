/*
 * Creates and runs the editors for the value cells of the parameter tree and shows tooltips for
 * clipped text. createEditor asks the cell's item which kind of editor it wants, setEditorData
 * fills it from the model, and setModelData writes the result back. A drop-down commits itself
 * through a callback that fires once its list has closed, while Escape clears that callback first
 * so that nothing is written. Drop-down entries show translated words but carry the original ones,
 * and only the originals are exchanged with the model.
 */
#include "widgets/cell_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "app/qt_text.h"
#include "widgets/param_tree_model.h"

namespace zentavo::gui {

namespace {

// A drop-down that says when its list closes, chosen or not.
class DropDownEditor : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called at most once, after the list closes. Clearing it beforehand cancels the commit.
    std::function<void()> m_OnClosed;
    void hidePopup() override {
        QComboBox::hidePopup();
        // Decided after the event that closed the list: Escape may cancel first.
        QTimer::singleShot(0, this, [this] {
            if (!m_OnClosed) return;
            // The callback is moved out and the member cleared before the call, because the list
            // may be hidden more than once and a second timer must then find nothing to run.
            auto done = std::move(m_OnClosed);
            m_OnClosed = nullptr;
            done();
        });
    }
};

// Null when the index does not come directly from a ParamTreeModel or has no node, so callers must
// check the result.
const ParamItem* ItemAt(const QModelIndex& index) {
    auto* model = qobject_cast<const ParamTreeModel*>(index.model());
    TreeNode* n = model ? model->NodeOf(index) : nullptr;
    return n ? &n->m_Item : nullptr;
}

}  // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const ParamItem* item = ItemAt(index);
    EditorKind kind;
    // Column 0 has no editor, and the item counts its value columns from zero: tree column 1 is
    // value 0. kind has no value until EditorOf succeeds, so it may be read only past this line.
    if (!item || index.column() == 0 || !item->EditorOf(index.column() - 1, kind)) return nullptr;
    if (kind == EditorKind::DropDown) {
        auto* combo = new DropDownEditor(parent);
        combo->setObjectName(QStringLiteral("dropDownEditor"));
        combo->setEditable(false);
        combo->setFont(option.font);
        combo->setMaxVisibleItems(100);
        int widest = 0;
        // Shown in the window's language; the item's data is the list's own word.
        for (const std::string& e : item->FixedListOf(index.column() - 1)) {
            const QString shown = TranslatedListWord(e);
            combo->addItem(shown, Q(e));
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(shown));
        }
        // The list may be wider than the cell, so that its longest word fits with a little space.
        combo->view()->setMinimumWidth(widest + 6);
        // This method is const, but emitting the delegate's signals needs a non-const object.
        auto* self = const_cast<CellDelegate*>(this);
        combo->m_OnClosed = [self, combo] {
            // The commit must come first, since it reads the choice from the editor that
            // closeEditor tells the view to dismiss.
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        };
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [combo] {
            // A choice closes the list, which ends the edit.
            if (combo->view()->isVisible()) combo->hidePopup();
        });
        // The view positions and fills the editor only after this method returns, so opening the
        // list has to wait for the event loop. With the combo as context, the timer is dropped if
        // the editor is destroyed first.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible()) combo->showPopup();
        });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("editBoxEditor"));
    edit->setFont(option.font);
    edit->setFrame(false);
    const int startWidth = option.rect.width();
    // The box grows with its text, never past the visible width of the tree.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, startWidth, parent] {
        // A text of 120 pixels without margins wants 129. In a cell 80 wide with 100 pixels of
        // room the box becomes 100; for a short text it stays at 80, the width of the cell.
        const int want = edit->fontMetrics().horizontalAdvance(edit->text()) + 5 +
                         edit->textMargins().left() + edit->textMargins().right() + 4;
        const int room = parent->width() - edit->x();
        edit->resize(std::max(startWidth, std::min(want, room)), edit->height());
    });
    return edit;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Looks up the original word, not the translation on display. If the list lacks it,
        // findData gives -1 and the box starts with no choice, which setModelData leaves
        // unwritten.
        combo->setCurrentIndex(combo->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->setCursorPosition(0);
        // The view selects the whole text when it opens the editor; the caret
        // belongs at the start.
        QTimer::singleShot(0, edit, [edit] { edit->setCursorPosition(0); });
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() < 0) return;  // nothing chosen: the cell stays
        // Passes on the entry's data, so the stored value does not depend on the display language.
        model->setData(index, combo->currentData(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    QRect r = option.rect;
    // The column's width, cut at the right edge of the visible area.
    if (QWidget* p = editor->parentWidget()) r.setRight(std::min(r.right(), p->width() - 1));
    editor->setGeometry(r);
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem opt = option;
    // Fills in the cell's own font and icon size, which the measurement below relies on.
    initStyleOption(&opt, index);
    // The space left for text is the cell less its padding, and in column 0 less the icon too. A
    // value cell 100 wide has room for 94 pixels, so a text of 95 gets a tooltip and one of 94
    // does not.
    const int room = opt.rect.width() - (index.column() == 0 ? opt.decorationSize.width() + 8 : 6);
    if (!text.isEmpty() && opt.fontMetrics.horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text, view);
    } else {
        QToolTip::hideText();
    }
    return true;
}

bool CellDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(editor);
            // Disarms the pending commit, so a timer already started by hidePopup finds no
            // callback. dynamic_cast is needed because DropDownEditor has no Q_OBJECT of its own;
            // for an edit box it gives null.
            if (auto* combo = dynamic_cast<DropDownEditor*>(editor)) combo->m_OnClosed = nullptr;
            // Closes without a preceding commitData, so the model keeps its old value. Returning
            // true keeps the key from the base class and the editor.
            emit closeEditor(w, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

}  // namespace zentavo::gui
