#pragma once

#include <QString>

// The IRS Bulk TIN request of a Bulk TIN or software order: the order's stored document is
// decrypted into <data folder>/Tmp, its recipients are written as request lines into a work
// folder of their own, <data folder>/BTINProc/<order id>-MMddyyyyHHmmss/<order id>BTIN<stamp>.txt,
// and the lines that must not be submitted are set apart beside it (cBTINFormat). The work folder
// is then shown. Every stop shows its message and gives false; earlier runs' folders stay.
namespace BTINRequestFile {

bool Generate(const QString& orderId, const QString& orderType, QString* requestFile = nullptr);

} // namespace BTINRequestFile
