#pragma once
// What a screen hands the pop-up layer for one showing of a dialog: texts, the button layout and what each
// button does. Built fresh for every showing; the panel keeps it until its next set-up.
#include <functional>
#include <string>

struct PopUpProps {
    // The confirm button (two buttons) or the single middle button (one button).
    std::function<void()> confirmAction;
    std::function<void()> declineAction;
    // The middle button of the hurry-upgrade dialog.
    std::function<void()> thirdAction;
    std::string titleTxt;
    std::string descTxt;
    std::string adsTxt;     // hurry-upgrade dialog: beside the advertisement button
    std::string tokensText; // hurry-upgrade dialog: the token price
    std::string confirmBtnTxt;
    std::string midBtnTxt;
    std::string declineBtnTxt;
    bool hasTwoBtns = false;
};
