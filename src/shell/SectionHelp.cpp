#include "shell/SectionHelp.h"

#include <array>

namespace {

struct Entry
{
    const char* key;
    const char* text;
};

// clang-format off
constexpr std::array kTexts = {
    Entry{"GEN",
          "The general section of the system allows you to adjust your registration details, manage system users and permissions, and submit a support e-mail."},
    Entry{"SYS",
          "The system section is the core of the software application. From here you can create companies (the entities that are submitting the forms to the recipients). Add recipients, using a simplified IRS form like tabbed input screen. Validate your recipient data for common mistakes. Print the relevant forms to mail to your recipients. And lastly, generate reports to provide detailed information on the data stored within the Tarnwick system. "},
    Entry{"TRAN",
          "The transmit section allows you to create an e-file order with Tarnwick's data processing servers. Additionally, here you can elect to add value you add services such as printing & mailing service, to further simplify your job and provide an end to end solution for your companies. Your order quote will automatically include any additional cost for these services.\r\n\r\nTarnwick requires that you e-file your information with our servers, and does not support the process of printing the IRS Red copies suitable for mailing."},
    Entry{"GEN_REG",
          "The registration section allows you to enter details about you and/or your company. This may or may not be related to the filers you submited for electronic processing."},
    Entry{"GEN_USERS",
          "You can create, edit, delete, and adjust user permissions on the users screen. You DO NOT have to create a user in order to use the system. Creating users is only necessary if you wish to utilize the software in a multi-user environment. Please see the multi-user setup instructions in the help file, if you wish to use the software in a multi-user environment with a central database store."},
    Entry{"GEN_SUPPORT",
          "The support section allows you to create a new support ticket with tarnwick directly from the software. You can also review our help file, and visit our website. If you wish to create a support ticket, please be sure you specify your 'From E-Mail Address', failure to do so will result in your support inquiry going unanswered."},
    Entry{"SYS_COMP",
          "The Companies/Filers tab allows you to create an unlimited number of companies/filers which will be issuing IRS forms to particular recipients. When you click on a company record, Tarnwick will automatically mark that company as the 'Active Company'. Any recipients you add, through the 'Manage Data' or import through the 'Import Recipients' screen, will automatically be associated with the current 'Active Company'."},
    Entry{"SYS_RECIPIMP",
          "The recipient import screen allows you to import your recipients from an Excel or CSV file, into the current active company. You will need to ensure you select the correct form type, and map the appropriate fields in your import file, with Tarnwick's import fields. "},
    Entry{"SYS_RECIP",
          "The recipient screen is the heart of Tarnwick. It allows you to create recipients, edit existing recipients(whether imported or manually entered), delete recipients, and create IRS corrections. You can also add optional *Special Data* fields, that will not be transmitted to the IRS, but will printed on your forms(whether you process them through our service bureau, or you print them from Tarnwick). These special data fields allow you to customize up to 12 lines of information for a particular recipient."},
    Entry{"SYS_RECIPVAL",
          "In order to submit your data for processing by Tarnwick, you must first validate your recipients. Validating your recipients compares the information stored within the system to a set of best case guidelines and rules, designed to help ensure you submit correct data for processing. This will catch most accidental omissions of required fields, incorrect formatting of recipient fields (like an incorrect state abbreviation), etc. "},
    Entry{"SYS_PRINT",
          "The Print Recipients screen allows you to preview and print you recipients for the current active company. There are a few options to be aware of. Tarnwick breaks your recipients into three categories, automatically. The first category is 'Uncorrected Recipients', this category is where the system stores recipients that haven't been submitted to Tarnwick for processing. The Second, 'Single Stage' corrections, details recipients marked for IRS correction that had an incorrect amount field, or general form field error, that had previously been submitted for processing to Tarnwick, or if you *forced the correction*, had been previously submitted on your own to the IRS. The third  details Multi-Stage corrections, and is similar to *Single Stage*, but the original submission contained an error with the social security number, name, or address field."},
    Entry{"TRAN_SEND",
          "To transmit your data to Tarnwick, follow these easy steps: 1-Validate your recipients to ensure no basic formatting errors are found. 2-Elect whether or not you would like the Tarnwick processing bureau to print and mail your forms for you. 3-Click on the 'Transmit to Tarnwick' button."},
    Entry{"TRAN_PREPAY",
          "You can make payments for services by using this screen. Simply click the new button, fill in the required details, and click 'Transmit to Tarnwick'. Your payment will be immediately authorized and and you can generate a receipt for payment by clicking on the 'Print Selected Receipt' button, or by generating the receipt from the 'Generate Receipts' screen."},
    Entry{"SYS_RECIPBULKTIN",
          "The optional BULK TIN Matching service interfaces with Tarnwick's processing center and provides you with an integrated approach to matching your data with with the IRS's TIN database(additional charges apply). If you decide to utilize the Bulk TIN Matching service, simply click on the 'Transmit for Processing' button, and our processing center will match your information against the IRS TIN database. Once the matching has completed (2-4 business days) we will send you an e-mail confirmation indicating the results are available. Once you receive this e-mail confirmation, simply click on the 'List Available Results' button and then the 'Process Results' button and any errors with your recipient information will be outlined in the 'Mis-Match Errors' section of this screen."},
    // The processing service's side, shown to its operators only.
    Entry{"PROC",
          "The processing section is the service bureau's side of Tarnwick: import the orders customers send, manage them, group them into FIRE and print-and-mail batches, and keep the customers, message templates and payments."},
    Entry{"PROC_IMPORTORDERS",
          "The Import Orders screen lists the orders waiting at the processing service and imports them, with their companies and recipients, into this database. Import them all at once or only the ones you select."},
    Entry{"PROC_ORDERS",
          "The Manage Orders screen lists the newest orders, colored by their state: orange pending, green complete, red canceled. Search by any of the boxes above the list, click an order to see it below, and use the buttons to edit it and to handle its notes, attachments, Bulk TIN files, payment and print-and-mail e-mail."},
    Entry{"PROC_FIREFILES",
          "The FIRE Files screen groups orders into batches for electronic filing with the IRS. Create a batch, fill it with the pending orders of a filing year or add orders one by one, save it, then generate the IRS spec file and dispatch the customers' e-mails."},
    Entry{"PROC_PMFILES",
          "The PM Files screen groups the orders whose customers asked for printing and mailing into batches. Create a batch, fill and save it, then generate the print vendor's file and the totals report, and dispatch the customers' e-mails."},
    Entry{"PROC_CUSTOMERS",
          "The Customers screen keeps the service's customers: their contact details, with the orders and messages that belong to them."},
    Entry{"PROC_MESSAGES",
          "The Messages screen keeps the e-mail templates the service sends to customers as their orders are processed."},
    Entry{"PROC_VIEWPAYMENTS",
          "The View Payments screen lists the payments taken for orders. Click a payment to see it below, and edit it to correct its details."},
};
// clang-format on

} // namespace

QString SectionHelp::websiteAddress()
{
    return QStringLiteral("https://www.tarnwick.example");
}

std::optional<QString> SectionHelp::text(const QString& key)
{
    if (key == QLatin1String("SYS_REPO"))
        return QStringLiteral(
                   "The Reports Screen allows you to print a number of prepackaged reports Tarnwick supports. If you "
                   "wish to request a particular report be added to future versions of our software, visit ")
            + websiteAddress()
            + QStringLiteral(", and click on the 'Support Forums' link, and post a new feature request!");
    for (const Entry& e : kTexts) {
        if (key == QLatin1String(e.key))
            return QString::fromUtf8(e.text);
    }
    return std::nullopt;
}
