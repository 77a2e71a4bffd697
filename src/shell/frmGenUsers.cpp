#include "shell/frmGenUsers.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "shell/frmGenUsersPerm.h"
#include "widgets/DialogRunner.h"
#include "widgets/ScreenHost.h"

#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct Field
{
    const char* dataField;
    const char* label;
    QString cUser::*member;
};

// The detail boxes, in screen order. Access keys are unique on the screen and leave the menu
// bar's (File, Config, Database, Help) alone; a label without a free letter has none.
const Field kFields[] = {
    {"UserID", "&User ID:", &cUser::UserID},
    {"FirstName", "Fi&rst Name:", &cUser::FirstName},
    {"MiddleInitial", "&Middle Initial:", &cUser::MiddleInitial},
    {"LastName", "Las&t Name:", &cUser::LastName},
    {"EMailAddress", "EMa&il Address:", &cUser::EMailAddress},
    {"Address1", "Address &1:", &cUser::Address1},
    {"Address2", "Address &2:", &cUser::Address2},
    {"City", "Cit&y:", &cUser::City},
    {"State", "State:", &cUser::State},
    {"ZipCode", "&Zip Code:", &cUser::ZipCode},
    {"Comment", "C&omment:", &cUser::Comment},
};

// The list's columns, each keyed by its column name; the password column is never shown.
const char* const kColumns[] = {"UserID", "UserPassword", "FirstName", "MiddleInitial", "LastName", "EMailAddress",
    "Address1", "Address2", "City", "State", "ZipCode", "Comment", "WhoStamp", "DateStamp"};
constexpr int kPasswordColumn = 1;

std::function<void(QWidget*)>& setupMultiUserOpener()
{
    static std::function<void(QWidget*)> opener;
    return opener;
}

const QString kFinishFirst
    = QStringLiteral("Please save or cancel your existing working before creating a new record.");

} // namespace

void frmGenUsers::setSetupMultiUserOpener(std::function<void(QWidget*)> opener)
{
    setupMultiUserOpener() = std::move(opener);
}

frmGenUsers::frmGenUsers(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , lvUsers_(new QTreeWidget)
    , txtPassword_(new QLineEdit)
    , txtConfirm_(new QLineEdit)
{
    setObjectName(QStringLiteral("frmGenUsers"));
    auto makeButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdNew_ = makeButton("cmdNew", "&New");
    cmdEdit_ = makeButton("cmdEdit", "&Edit");
    cmdDelete_ = makeButton("cmdDelete", "De&lete");
    cmdSetMU_ = makeButton("cmdSetMU", "Setup Multi User En&vironment");
    cmdSave_ = makeButton("cmdSave", "&Save");
    cmdCancel_ = makeButton("cmdCancel", "C&ancel");
    cmdEditPerm_ = makeButton("cmdEditPerm", "Edit &Permissions");
    cmdAPKey_ = makeButton("cmdAPKey", "Assign Processing &Key");

    // Identify Users: the list and its buttons.
    lvUsers_->setObjectName(QStringLiteral("lvUsers"));
    lvUsers_->setRootIsDecorated(false);
    lvUsers_->setUniformRowHeights(true);
    QStringList headers;
    for (const char* c : kColumns)
        headers << QLatin1String(c);
    lvUsers_->setHeaderLabels(headers);
    lvUsers_->hideColumn(kPasswordColumn);
    lvUsers_->header()->setSectionsClickable(true);
    // The right button or the menu keys put up the main window's user menu; its items come back
    // as editUser.
    ScreenHost::OfferRecordMenu(lvUsers_, this, ScreenHost::RecordMenu::User);
    auto* identify = new QGroupBox(QStringLiteral("Identify Users"));
    auto* identifyBox = new QVBoxLayout(identify);
    identifyBox->addWidget(lvUsers_);
    // The buttons stand two by two: with large fonts both halves of the screen still fit beside
    // the navigation bar.
    const auto twoByTwo = [](std::initializer_list<QPushButton*> buttons) {
        auto* grid = new QGridLayout;
        int i = 0;
        for (QPushButton* b : buttons) {
            grid->addWidget(b, i / 2, i % 2);
            ++i;
        }
        grid->setColumnStretch(2, 1);
        return grid;
    };
    identifyBox->addLayout(twoByTwo({cmdNew_, cmdEdit_, cmdDelete_, cmdSetMU_}));

    // Adjust User Details: the boxes by DataField, the password twice, and their buttons.
    auto* details = new QGroupBox(QStringLiteral("Adjust User Details"));
    auto* form = new QFormLayout;
    for (const Field& f : kFields) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txtUserInfo_") + QLatin1String(f.dataField));
        DataField::set(edit, QLatin1String(f.dataField));
        auto* label = new QLabel(QString::fromLatin1(f.label));
        label->setBuddy(edit);
        form->addRow(label, edit);
        txtUserInfo_[int(txtUserInfo_.size())] = edit;
    }
    // The password is never shown, not even while it is typed; it is typed twice instead.
    for (auto [edit, name, caption] : {std::tuple {txtPassword_, "txtUserInfo_UserPassword", "Pass&word:"},
             std::tuple {txtConfirm_, "txtConfirmPassword", "Confirm Password:"}}) {
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto* detailsBox = new QVBoxLayout(details);
    detailsBox->addLayout(form);
    detailsBox->addLayout(twoByTwo({cmdSave_, cmdCancel_, cmdEditPerm_, cmdAPKey_}));

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(identify, 3);
    outer->addWidget(details, 2);

    connect(cmdNew_, &QPushButton::clicked, this, &frmGenUsers::cmdNew_Click);
    connect(cmdEdit_, &QPushButton::clicked, this, &frmGenUsers::cmdEdit_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmGenUsers::cmdDelete_Click);
    connect(cmdSetMU_, &QPushButton::clicked, this, &frmGenUsers::cmdSetMU_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &frmGenUsers::cmdSave_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmGenUsers::cmdCancel_Click);
    connect(cmdEditPerm_, &QPushButton::clicked, this, &frmGenUsers::cmdEditPerm_Click);
    connect(cmdAPKey_, &QPushButton::clicked, this, &frmGenUsers::cmdAPKey_Click);
    // The details follow the selection, by mouse or by the arrow keys.
    connect(lvUsers_, &QTreeWidget::currentItemChanged, this, [this] {
        if (iEditMode == EditModeBrowse)
            lvUsers_Click();
    });
    connect(lvUsers_, &QTreeWidget::itemActivated, this, &frmGenUsers::lvUsers_Click);
    connect(lvUsers_->header(), &QHeaderView::sectionClicked, this,
        [this](int column) { lvUsers_->sortItems(column, lvUsers_->header()->sortIndicatorOrder()); });

    for (auto& [index, e] : txtUserInfo_)
        e->setEnabled(false);
    txtPassword_->setEnabled(false);
    txtConfirm_->setEnabled(false);
    cmdSave_->setEnabled(false);
    cmdCancel_->setEnabled(false);
    cmdAPKey_->setEnabled(false);
    PopulateUserList();
}

void frmGenUsers::activateScreen()
{
    iActiveScreen = ScreenId;
}

QLineEdit* frmGenUsers::box(const QString& dataField) const
{
    for (auto& [index, e] : txtUserInfo_)
        if (DataField::of(e) == dataField)
            return e;
    return nullptr;
}

QPushButton* frmGenUsers::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmGenUsers::fillRow(QTreeWidgetItem* item, const cUser& user) const
{
    const QString values[]
        = {user.UserID, QString(), user.FirstName, user.MiddleInitial, user.LastName, user.EMailAddress, user.Address1,
            user.Address2, user.City, user.State, user.ZipCode, user.Comment, user.WhoStamp, user.DateStamp};
    for (int c = 0; c < int(std::size(values)); ++c)
        item->setText(c, values[c]);
}

void frmGenUsers::PopulateUserList()
{
    lvUsers_->clear();
    for (const cUser& user : cTWK::Instance().Users)
        fillRow(new QTreeWidgetItem(lvUsers_), user);
    if (lvUsers_->topLevelItemCount() > 0)
        lvUsers_->setCurrentItem(lvUsers_->topLevelItem(0));
    lvUsers_Click();
}

QString frmGenUsers::selectedUserID() const
{
    const QTreeWidgetItem* item = lvUsers_->currentItem();
    return item ? item->text(0) : QString();
}

void frmGenUsers::clearBoxes()
{
    ClearTextBoxes(txtUserInfo_);
    txtPassword_->clear();
    txtConfirm_->clear();
}

void frmGenUsers::lvUsers_Click()
{
    if (lvUsers_->topLevelItemCount() == 0 || !lvUsers_->currentItem())
        return;
    const cUser user = cTWK::Instance().GetUserObj(selectedUserID());
    for (const Field& f : kFields)
        SetTextByField(txtUserInfo_, QLatin1String(f.dataField), user.*f.member);
    txtPassword_->clear();
    txtConfirm_->clear();
}

cUser frmGenUsers::fromBoxes() const
{
    cUser user;
    for (const Field& f : kFields)
        user.*f.member = GetTextByField(txtUserInfo_, QLatin1String(f.dataField));
    return user;
}

void frmGenUsers::SetEditMode(bool bEnabled)
{
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_, cmdAPKey_})
        b->setEnabled(!bEnabled);
    cmdSave_->setEnabled(bEnabled);
    cmdCancel_->setEnabled(bEnabled);
    for (auto& [index, e] : txtUserInfo_)
        e->setEnabled(bEnabled);
    txtPassword_->setEnabled(bEnabled);
    txtConfirm_->setEnabled(bEnabled);
    cmdSave_->setDefault(bEnabled);
}

void frmGenUsers::editUser(int index)
{
    RunRecordMenuEntry(*this, index);
}

void frmGenUsers::cmdNew_Click()
{
    if (!UserAdmin::MayAct(UserAdmin::Action::Create))
        return;
    iEditMode = EditModeNew;
    SetEditMode(true);
    clearBoxes();
    box(QStringLiteral("UserID"))->setFocus();
}

void frmGenUsers::cmdEdit_Click()
{
    if (lvUsers_->topLevelItemCount() == 0)
        return;
    const QString id = selectedUserID();
    if (!UserAdmin::MayAct(UserAdmin::Action::Edit, id))
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(), kFinishFirst);
        return;
    }
    iEditMode = EditModeEdit;
    SetEditMode(true);
    cEditUser_ = cTWK::Instance().GetUserObj(id);
    // Saving an edit always sets the password anew.
    txtPassword_->clear();
    txtConfirm_->clear();
    box(QStringLiteral("FirstName"))->setFocus();
}

void frmGenUsers::cmdSave_Click()
{
    const bool editing = iEditMode == EditModeEdit;
    const cUser typed = fromBoxes();
    if (!UserAdmin::SaveUser(editing ? &cEditUser_ : nullptr, typed, txtPassword_->text(), txtConfirm_->text()))
        return;
    const cUser saved = cTWK::Instance().GetUserObj(typed.UserID);
    QTreeWidgetItem* item = editing ? lvUsers_->currentItem() : new QTreeWidgetItem(lvUsers_);
    if (item) {
        fillRow(item, saved);
        lvUsers_->setCurrentItem(item);
    }
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    txtPassword_->clear();
    txtConfirm_->clear();
}

void frmGenUsers::cmdCancel_Click()
{
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    txtPassword_->clear();
    txtConfirm_->clear();
}

void frmGenUsers::cmdDelete_Click()
{
    if (lvUsers_->topLevelItemCount() == 0)
        return;
    if (!UserAdmin::MayAct(UserAdmin::Action::Delete))
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(), kFinishFirst);
        return;
    }
    if (!Prompter::current().yesNo(QString(), QStringLiteral("Are you sure you wish to delete the selected record?")))
        return;
    QTreeWidgetItem* item = lvUsers_->currentItem();
    if (!item || !UserAdmin::DeleteUser(item->text(0)))
        return;
    const int index = lvUsers_->indexOfTopLevelItem(item);
    delete item;
    const int count = lvUsers_->topLevelItemCount();
    if (count == 0) {
        clearBoxes();
        return;
    }
    lvUsers_->setCurrentItem(lvUsers_->topLevelItem(std::min(index, count - 1)));
    lvUsers_Click();
}

void frmGenUsers::cmdEditPerm_Click()
{
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(),
            QStringLiteral("Please save or cancel your existing working before adjusting user permissions."));
        return;
    }
    if (lvUsers_->topLevelItemCount() == 0 || !UserAdmin::MayAct(UserAdmin::Action::SetPermissions))
        return;
    frmGenUsersPerm editor(selectedUserID(), this);
    DialogRunner::exec(editor);
}

void frmGenUsers::cmdSetMU_Click()
{
    if (!UserAdmin::MayAct(UserAdmin::Action::SetupMulti))
        return;
    if (setupMultiUserOpener())
        setupMultiUserOpener()(this);
}

void frmGenUsers::cmdAPKey_Click()
{
    Prompter& prompter = Prompter::current();
    const QString key = prompter
                            .input(QStringLiteral("Enter Processing Key"),
                                QStringLiteral("Enter processing key. Use caution!"), QString(), true)
                            .value_or(QString());
    if (!UserAdmin::ProcessingKeyValid(key))
        return;
    const QString folder = QDir::toNativeSeparators(sDataFolder);
    const UserAdmin::KeyCheck check = UserAdmin::CheckProcessingKey(sDataFolder, key);
    if (check == UserAdmin::KeyCheck::DoesNotOpen
        && !prompter.yesNo(QString(),
            QStringLiteral("This processing key does not open the private key (private.key) in the data folder "
                           "'%1', so no order could be imported with it. Do you wish to store it anyway?")
                .arg(folder),
            Prompter::DefaultButton::No))
        return;
    const QString password
        = prompter
              .input(QStringLiteral("Enter Password"), QStringLiteral("Enter THIS users password!"), QString(), true)
              .value_or(QString());
    const QString userID = GetTextByField(txtUserInfo_, QStringLiteral("UserID"));
    if (!UserAdmin::AssignProcessingKey(userID, key, password))
        return;
    StatusReporter::current().SetStatusText(QStringLiteral("Processing key assigned to %1.").arg(userID));
    if (check == UserAdmin::KeyCheck::NoPrivateKey)
        prompter.info(QString(),
            QStringLiteral("The processing key was stored, but it could not be checked: there is no private key "
                           "(private.key) in the data folder '%1'. After logging in again, make the key pair with "
                           "this key as its pass phrase (Database > Processing > Create Public/Private Keys).")
                .arg(folder));
}
