#pragma once

// The kinds of record cTWK's generic writes (Insert, CompareAndUpdate, Delete) take; each names
// the class of record it writes and the tables it writes to (the table of writes in
// cTWKWrites.cpp, which also holds each kind's key, the name its failures give it).
enum class RecordKind
{
    Registration, // cRegistration
    Customer, // cTWKCustomers
    Message, // cTWKMessage
    OrderNote, // cTWKOrderNotes
    Order, // cTWKOrders
    Payment, // cTWKPayments
    BTINResults, // cTWKBTINResults
    FireBatch, // cTWKFBatches
    PrintMailBatch, // cTWKPMBatches
    XmlDoc, // cTWKXMLDocs
    BTINResultDoc, // cTWKBTINResultDocs
    Default, // cDefault
    User, // cUser
    UserPerm, // cUserPerm
    Company, // cCompany with its logo
    Recipient, // cBatch with its recipient, form record, barcode and additional information
    Receipt, // cOrder with its receipt lines
    Envelope, // cEnvelope with its detail row
};
