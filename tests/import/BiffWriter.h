#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>

// Writes small older-format workbooks (BIFF8 records in an OLE2 compound file) for the import tests,
// since no tool on the build machines writes that format. It knows only what the tests need: text
// (shared, or in the cell's own record), numbers, dates by the built-in date formats, and formulas
// with a stored number, text or error result.
class BiffWriter
{
public:
    class Sheet
    {
    public:
        void Text(int row, int column, const QString& text);
        void Label(int row, int column, const QString& text); // a text kept in the cell's own record
        void Number(int row, int column, double value);
        void Date(int row, int column, double serial);     // format m/d/yyyy
        void DateTime(int row, int column, double serial); // format m/d/yy h:mm
        void Boolean(int row, int column, bool value);
        void ErrorValue(int row, int column, quint8 errorCode);
        void FormulaNumber(int row, int column, double result);
        void FormulaText(int row, int column, const QString& result);
        void FormulaError(int row, int column, quint8 errorCode); // 0x07 is #DIV/0!

    private:
        friend class BiffWriter;
        Sheet(BiffWriter& book, QString name) : book_(book), name_(std::move(name)) {}
        void cell(int row, int column);

        BiffWriter& book_;
        QString name_;
        QByteArray records_;
        int rows_ = 0;
        int columns_ = 0;
    };

    Sheet& AddSheet(const QString& name);
    void Set1904(bool on) { date1904_ = on; }
    bool Write(const QString& path) const;
    // The file's bytes: the header sector, the workbook stream from sector 0, one directory sector,
    // then the allocation table.
    QByteArray File() const;

private:
    quint32 shared(const QString& text);
    QByteArray workbookStream() const;

    std::deque<Sheet> sheets_;
    QList<QString> strings_;
    bool date1904_ = false;
};
