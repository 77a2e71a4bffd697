#pragma once

#include "data/StoredRow.h"
#include "fire/FireTransmitter.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QSettings;

// Transmitter Details, opened from the FIRE Files screen: the transmitter and software-vendor
// values every FIRE file's transmitter record carries, kept once in the database for every
// operator. Save writes them only when every required one is filled in and the values are well
// formed (FireTransmitter::malformed); otherwise it names what is missing or wrong and writes
// nothing. Another operator's save
// while this one edits refuses this save and shows his values.
class frmProcTransmitter : public QDialog
{
    Q_OBJECT

public:
    explicit frmProcTransmitter(QWidget* parent = nullptr);

    // The desktop user's settings store, where each operator kept the values before they were
    // kept in the database: read once, while the database holds none.
    static std::unique_ptr<QSettings> Store();
    // The stored values every FIRE run files under; nullopt after a message when they cannot be read.
    static std::optional<FireTransmitter> Current();
    // Opens the dialog; true when saved.
    static bool Run(QWidget* parent);

    // True when saved (and the dialog accepted).
    bool cmdSave_Click();

    // The box of a setting by its T_ name ("T_TransTIN").
    QLineEdit* box(const QString& name) const { return boxes_.value(name); }

private:
    FireTransmitter fromBoxes() const;
    // The stored values into the boxes; what a save then compares with.
    void showStored();

    QMap<QString, QLineEdit*> boxes_;
    QHash<const QLineEdit*, int> maxLengths_; // what typing is limited to
    std::optional<StoredRow> read_; // the stored row as the boxes show it; none when it cannot be read
};
