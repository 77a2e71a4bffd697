/*
 * Fills the operation table with the program's global import functions; the leading :: is needed
 * because inside this member the plain names would find the struct's own fields instead.
 */
#include "processing/OrderImport.h"
#include "processing/OrderImports.h"
#include "processing/mTWKProcessing.h"

OrderImports OrderImports::standard()
{
    OrderImports imports;
    imports.GetProcessingKey = [] { return ::GetProcessingKey(); };
    imports.ImportSoftwareOrder
        = [](const QString& id, const QString& type, const QString& price, const QString& count, int* recipients) {
              return ::ImportSoftwareOrder(id, type, price, count, recipients);
          };
    imports.ImportBTINOrder = ::ImportBTINOrder;
    imports.ImportExcelOrder = ::ImportExcelOrder;
    imports.ImportPrePayOrder = ::ImportPrePayOrder;
    return imports;
}
