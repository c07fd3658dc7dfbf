#pragma once

#include "exam/GradingWindows.h"
#include "platform/ui/Form.h"

#include <QIcon>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TTestForm;

// The items review list: every item of the exam with an icon and the letters selected; it
// takes the exam window to the item chosen.
class TReviewForm : public Form, public ItemsReviewList {
    Q_OBJECT
public:
    explicit TReviewForm(TTestForm* testForm, QWidget* parent = nullptr);

    QFrame* LegendPanel = nullptr;
    QFrame* ProgressLegend = nullptr;
    QFrame* ResultLegend = nullptr;
    QListWidget* ListView1 = nullptr;
    QFrame* ButtonPanel = nullptr;
    QPushButton* BitBtn2 = nullptr; // Go to the selected question
    QPushButton* BitBtn1 = nullptr; // Return
    // The four pictures, in the order of ReviewEntry::Icon; drawn when the list is first filled
    // or shown.
    QIcon ImageList1[4];

    void ListView1SelectItem();
    void BitBtn2Click();
    void ListView1DblClick();
    void BitBtn1Click();

    void fillList(const QList<ReviewEntry>& entries, bool reviewing) override;
    void showList() override;
    void closeList() override;

    // The picture of one icon, drawn by the program.
    static QPixmap drawIcon(ReviewEntry::Icon icon);

protected:
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void beforeFirstShow() override;

private:
    void drawPictures();
    QFrame* legendRow(std::initializer_list<std::pair<ReviewEntry::Icon, QString>> entries,
                      int height);
    void hoverOver(QListWidgetItem* item);

    TTestForm* m_testForm;
    QTimer* m_hoverTimer = nullptr;
    QListWidgetItem* m_hovered = nullptr;
    QList<std::pair<QLabel*, ReviewEntry::Icon>> m_legendPictures;
};
