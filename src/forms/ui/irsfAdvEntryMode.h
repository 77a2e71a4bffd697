#pragma once

#include <QWidget>

class QTabBar;
class QTableWidget;

// The advanced entry grid: one tab per form and a grid of recipient columns under it. Only Form
// 1098 has its columns so far; the grid is bound to no data and shows no rows.
class irsfAdvEntryMode : public QWidget
{
    Q_OBJECT

public:
    explicit irsfAdvEntryMode(QWidget* parent = nullptr);

    // Rebuilds the grid's columns for a form code: the recipient columns of "1098", none for any
    // other code.
    void SetForm(const QString& sFormName);
    // Selects a tab and acts as a click on it.
    void SetTab(int iTab);

    QTabBar* tsForms = nullptr;
    QTableWidget* tdbRecipData = nullptr;

private:
    void tsForms_Click();
};
