#include "shell/frmGenUsersPerm.h"

#include "app/Twips.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

frmGenUsersPerm::frmGenUsersPerm(const QString& sUserID, QWidget* parent)
    : QDialog(parent)
    , sUserID_(sUserID)
    , lvUserPerm_(new QTreeWidget)
{
    setObjectName(QStringLiteral("frmGenUsersPerm"));
    setWindowTitle(QStringLiteral("Set User Permissions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lvUserPerm_->setObjectName(QStringLiteral("lvUserPerm"));
    lvUserPerm_->setRootIsDecorated(false);
    lvUserPerm_->setHeaderLabels({QStringLiteral("Permission Info")});
    lvUserPerm_->header()->resizeSection(0, Twips::toPixels(7000));
    for (const UserAdmin::PermissionRow& row : UserAdmin::PermissionRows()) {
        auto* item = new QTreeWidgetItem(lvUserPerm_, {row.prompt});
        item->setData(0, kKeyRole, row.permID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    lvUserPerm_->setCurrentItem(lvUserPerm_->topLevelItem(0));
    ShowUserPermissions();

    auto* cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lvUserPerm_);
    box->addWidget(buttons);
    resize(Twips::toPixels(7600), Twips::toPixels(4800));

    connect(cmdOK, &QPushButton::clicked, this, &frmGenUsersPerm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGenUsersPerm::cmdCancel_Click);
}

void frmGenUsersPerm::ShowUserPermissions()
{
    // A PermID stored twice: the later row sets the mark.
    for (const cUserPerm& perm : cTWK::Instance().GetUserObj(sUserID_).Permissions)
        for (int i = 0; i < lvUserPerm_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvUserPerm_->topLevelItem(i);
            if (item->data(0, kKeyRole).toString() == perm.PermID)
                item->setCheckState(0, perm.PermValue == u"Y" ? Qt::Checked : Qt::Unchecked);
        }
}

void frmGenUsersPerm::setTicked(const QString& sPermID, bool on)
{
    for (int i = 0; i < lvUserPerm_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvUserPerm_->topLevelItem(i);
        if (item->data(0, kKeyRole).toString() == sPermID)
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

bool frmGenUsersPerm::ticked(const QString& sPermID) const
{
    for (int i = 0; i < lvUserPerm_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvUserPerm_->topLevelItem(i);
        if (item->data(0, kKeyRole).toString() == sPermID)
            return item->checkState(0) == Qt::Checked;
    }
    return false;
}

void frmGenUsersPerm::cmdOK_Click()
{
    QSet<QString> on;
    for (int i = 0; i < lvUserPerm_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvUserPerm_->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            on.insert(item->data(0, kKeyRole).toString());
    }
    if (UserAdmin::SavePermissions(sUserID_, on))
        accept();
}
