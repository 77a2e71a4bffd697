#pragma once

#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysCompaniesImage.h"
#include "widgets/DialogRunner.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>

// A picture file of the given size in the folder.
inline QString PictureFile(
    const QTemporaryDir& dir, const QString& name, int width, int height, Qt::GlobalColor colour = Qt::darkBlue)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

// The companies screen over a fresh database on each engine, browsing, with the built-in user
// (who may do everything); the logo dialog is worked by the test instead of waiting for a user.
class CompaniesTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        twk().CurrentUser = cUser::BuiltIn();
        twk().CurrentCompany = cCompany();
        DialogRunner::install([this](QDialog& d) {
            if (onDialog)
                onDialog(static_cast<frmSysCompaniesImage&>(d));
            return d.result();
        });
    }
    void TearDown() override
    {
        DialogRunner::install({});
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        DataTest::TearDown();
    }

    void AddCompanies(const QStringList& ids)
    {
        for (const QString& id : ids) {
            cCompany c = Company(id);
            c.TaxID = QStringLiteral("123456789");
            c.Address1 = QStringLiteral("1 Main St");
            c.FormYear = QStringLiteral("2012");
            ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false)) << id.toStdString();
        }
    }

    static QStringList ListedIDs(const frmSysCompanies& s)
    {
        QStringList ids;
        for (int i = 0; i < s.lvCompanies()->topLevelItemCount(); ++i)
            ids << s.lvCompanies()->topLevelItem(i)->text(0);
        return ids;
    }

    static void Type(frmSysCompanies& s, const QString& field, const QString& text)
    {
        QLineEdit* box = s.box(field);
        box->clear();
        QTest::keyClicks(box, text);
    }

    static void Click(frmSysCompanies& s, const char* button) { QTest::mouseClick(s.button(button), Qt::LeftButton); }

    QString Picture(const QString& name, int width, int height, Qt::GlobalColor colour = Qt::darkBlue)
    {
        return PictureFile(files, name, width, height, colour);
    }

    QVariant Logo(const QString& companyID)
    {
        return Value(QStringLiteral("SELECT \"LogoImage\" FROM \"CompanyLogo\" WHERE \"CompanyID\" = ?"), {companyID});
    }

    QTemporaryDir files;
    std::function<void(frmSysCompaniesImage&)> onDialog;
};
