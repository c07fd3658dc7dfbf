#pragma once

#include "platform/ui/Colours.h"

#include <QColor>
#include <QWidget>

class QPainter;

// Draws `text` in `color` with an outline `width` pixels wide all round it in `outline`, so a
// light text reads on a light background as well as on a dark one.
void DrawOutlinedText(QPainter& painter, const QRect& area, int flags, const QString& text,
                      const QColor& color, const QColor& outline, int width);

// A label whose text is drawn over a dark shadow a few pixels down and right, or, outlined, with
// that shadow all round it.
class OutlinedLabel : public QWidget {
    Q_OBJECT
public:
    explicit OutlinedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setShadowColor(const QColor& color);
    QColor shadowColor() const { return m_shadow; }
    void setShadowDepth(int pixels);
    int shadowDepth() const { return m_shadowDepth; }
    void setAlignment(Qt::Alignment alignment);
    // The shadow all round the text instead of down and right only.
    void setOutlined(bool on);
    bool outlined() const { return m_outlined; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color = Colour::White;
    QColor m_shadow = Colour::Shadow;
    int m_shadowDepth = 1;
    bool m_outlined = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
