#pragma once

#include <QString>
#include <map>

// A complete, valid set of transmitter details, by setting name, as an operator types them.
inline const std::map<QString, QString>& CompleteTransmitter()
{
    static const std::map<QString, QString> values {
        {"T_TransTIN", "98-7654321"},
        {"T_TransControlCode", "5A1B2"},
        {"T_Name1", "Harbor Filing Service"},
        {"T_CompanyName1", "Harbor Filing Service"},
        {"T_CompanyMailingAddr", "1 Quay St"},
        {"T_CompanyCity", "Salem"},
        {"T_CompanyState", "MA"},
        {"T_CompanyZipCode", "01970"},
        {"T_ContactName", "Ann Operator"},
        {"T_ContactPhoneNum", "9785550100"},
        {"T_ContactEmailAddress", "ann@example.com"},
        {"T_VendName", "Harbor Filing Service"},
        {"T_VendMailingAddr", "1 Quay St"},
        {"T_VendCity", "Salem"},
        {"T_VendState", "MA"},
        {"T_VendZipCode", "019701234"},
        {"T_VendContactName", "Ann Operator"},
        {"T_VendContactNumber", "9785550100"},
    };
    return values;
}
