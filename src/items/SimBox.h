#pragma once

#include <QLabel>
#include <functional>

// A box of a drag-and-drop simulation: a white text panel with a border, showing one text
// (possibly empty), centred. The mouse drags it onto another box; from the keyboard, Space
// picks it up and Space on another box swaps the two. A screen reader hears its role and its
// text ("Target A: 255.255.255.240", "Source 2: empty").
class SimBox : public QLabel {
    Q_OBJECT
public:
    enum class Edge {
        Border,      // a 1-pixel border
        RaisedBevel, // a border with a raised bevel inside it
        SunkenBevel, // sunk into the face around it
    };

    SimBox(const QString& role, Edge edge, QWidget* parent);

    // The text, and the accessible name that says it.
    void setBoxText(const QString& text);
    QString boxText() const { return text(); }

    // Drawn as picked up while a keyboard swap waits for its second box.
    void setPicked(bool picked);
    bool isPicked() const { return m_picked; }

    // The window's drag handlers, shared by all of its boxes: whether this box takes a drop
    // of `source`, and the drop itself.
    std::function<bool(SimBox* target, QObject* source)> OnDragOver;
    std::function<void(SimBox* target, SimBox* source)> OnDragDrop;
    // Space on the box.
    std::function<void(SimBox* box)> OnPick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool takes(QObject* source);
    void updateAccessibleName();
    void updateColours();

    QString m_role;
    Edge m_edge;
    bool m_picked = false;
    QPoint m_pressedAt;
    bool m_pressed = false;
};
