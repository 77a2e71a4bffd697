#pragma once

// How start-up ended, and so how the main window goes on.
enum class StartResult
{
    Ready = 1, // complete, no prompt was shown
    ReadyAfterPrompt = 2, // complete; the login or the encryption-password window was shown
    Ending = 3, // the database could not be opened (or a prompt was cancelled): the program ends
};
