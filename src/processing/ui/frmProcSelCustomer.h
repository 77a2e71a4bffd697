#pragma once

#include "data/cTWKCustomers.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLineEdit;
class QTreeWidget;
class SearchStrip;

// Select Order Customer: the customers list with the customers screen's search strip. Every fill
// that finds rows chooses its first row; a click, an arrow key or Enter chooses the row, a double
// click chooses it and closes. There is no cancel: the last choice stands.
class frmProcSelCustomer : public QDialog
{
    Q_OBJECT

public:
    explicit frmProcSelCustomer(QWidget* parent = nullptr);

    // The customer last chosen in this run of the program; none until a fill finds a customer.
    static inline std::optional<cTWKCustomers> cCurCustomer;

    void cmdSearch_Click();
    // Refills the list from the search boxes (none filled: every customer).
    void PopulateCustomers();
    QTreeWidget* list() const { return list_; }
    QLineEdit* searchBox(const QString& column) const;

protected:
    // While the picker is up the customers screen's id is the active one; its opener restores its own.
    void showEvent(QShowEvent* event) override;

private:
    enum class Fill
    {
        Load,
        Search
    };
    void Populate(Fill fill);
    void choose();

    QTreeWidget* list_ = nullptr;
    SearchStrip* search_ = nullptr;
};
