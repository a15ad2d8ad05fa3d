/*
 * Runs one dialog from set-up to closing. A set-up copies the props into a shared record and wires
 * buttons to slots in it; Show and Hide go through the fader when the actor has one, otherwise
 * they switch the actor directly. While the dialog is shown, Update pulls the selection onto a
 * button and remembers in returnTo_ what it took it from, and Hide hands it back. With an
 * animator, the actor stays active after Hide until the closing animation calls Closed.
 */
#include "game/shell/TPopUp.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {
void ShowActor(Button* b, bool on) {
    if (b) b->GetActor().SetActive(on);
}
} // namespace

// ---------------------------------------------------------------- fader

void TPopUpFader::Show() {
    shown_ = true;
    Actor& a = GetActor();
    a.SetActive(true);
    SetInteractive(true);
    if (auto* anim = a.GetComponent<Animator>()) anim->SetBool("Open", true);
}

void TPopUpFader::Hide() {
    Actor& a = GetActor();
    const bool wasShown = shown_;
    shown_ = false;
    auto* anim = a.GetComponent<Animator>();
    // An inactive actor plays no closing animation, so Closed would not come; it is switched off
    // here directly.
    if (!anim || !a.ActiveInHierarchy()) {
        a.SetActive(false);
        return;
    }
    if (!wasShown) return; // already fading out
    // fading out: clicks and the selection already belong to whatever is behind
    SetInteractive(false);
    if (auto* es = EventSystem::Current()) {
        if (Actor* sel = es->CurrentSelected()) {
            // The selection is dropped when it sits on this actor or anywhere below it, found by
            // climbing from the selected control towards the root.
            for (Transform* t = &sel->GetTransform(); t; t = t->Parent())
                if (&t->GetActor() == &a) {
                    es->SetSelected(nullptr);
                    break;
                }
        }
    }
    anim->SetBool("Open", false);
}

void TPopUpFader::Closed() {
    // A Show during the fade-out has set shown_ again, and a late Closed must then leave the
    // reopened dialog active.
    if (!shown_) GetActor().SetActive(false);
}

void TPopUpFader::SetInteractive(bool on) {
    if (auto* g = GetActor().GetComponent<CanvasGroup>()) {
        g->interactable = on;
        g->blocksRaycasts = on;
    }
}

// ---------------------------------------------------------------- panel

void TPopUp::Show() {
    if (auto* f = GetActor().GetComponent<TPopUpFader>())
        f->Show();
    else
        GetActor().SetActive(true);
}

void TPopUp::Hide() {
    if (EventSystem* es = EventSystem::Current()) {
        Actor* sel = es->CurrentSelected();
        Actor* back = returnTo_.Get();
        // This comes before the fader hides, since that clears a selection still inside the panel.
        // A selection that has already moved elsewhere is left alone, and a former control that is
        // no longer active does not get it back.
        if ((!sel || IsOwnButton(sel)) && back && back->ActiveInHierarchy()) es->SetSelected(back);
    }
    returnTo_ = nullptr;
    if (auto* f = GetActor().GetComponent<TPopUpFader>())
        f->Hide();
    else
        GetActor().SetActive(false);
}

bool TPopUp::IsShown() const {
    if (auto* f = GetActor().GetComponent<TPopUpFader>()) return f->IsShown();
    return GetActor().ActiveInHierarchy();
}

bool TPopUp::IsOwnButton(const Actor* actor) const {
    if (!actor) return false;
    for (Button* b : {confirmBtn.Get(), midBtn.Get(), declineBtn.Get()})
        if (b && &b->GetActor() == actor) return true;
    return false;
}

void TPopUp::Wire(Button* button, Slot slot) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // The listener shares ownership of the record it was wired with, so a later set-up, which
    // makes a new record, neither changes nor frees what this click reads.
    button->onClick.AddListener([self = Ref<TPopUp>(this), props = props_, slot] {
        // read at click time: the callback may set this panel up again, which drops this very listener
        std::function<void()> action = (*props).*slot;
        if (!action) return;
        action();
        // The panel is looked up again here because the action may have destroyed it.
        if (TPopUp* p = self.Get()) p->PlayPopUpButtonsSound();
    });
}

void TPopUp::Caption(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->SetText(text);
}

void TPopUp::SetUpPopUp(const PopUpProps& props) {
    props_ = std::make_shared<PopUpProps>(props);
    // Both layouts share the panel, so the listeners of the previous one go first; otherwise the
    // buttons hidden now would keep their old actions.
    for (Button* b : {confirmBtn.Get(), declineBtn.Get(), midBtn.Get()})
        if (b) b->onClick.RemoveAllListeners();
    Caption(title, props.titleTxt);
    Caption(popUpTxt, props.descTxt);
    if (props.hasTwoBtns) {
        ShowActor(midBtn.Get(), false);
        ShowActor(confirmBtn.Get(), true);
        ShowActor(declineBtn.Get(), true);
        Caption(confirmBtnTxt, props.confirmBtnTxt);
        Caption(declineBtnTxt, props.declineBtnTxt);
        Wire(confirmBtn.Get(), &PopUpProps::confirmAction);
        Wire(declineBtn.Get(), &PopUpProps::declineAction);
    } else {
        ShowActor(midBtn.Get(), true);
        ShowActor(confirmBtn.Get(), false);
        ShowActor(declineBtn.Get(), false);
        Caption(midBtnTxt, props.midBtnTxt);
        // The lone middle button runs confirmAction, not thirdAction, which belongs to the
        // skip-upgrade layout.
        Wire(midBtn.Get(), &PopUpProps::confirmAction);
    }
}

void TPopUp::SetUpGDPRPopUp(const PopUpProps& props) {
    props_ = std::make_shared<PopUpProps>(props);
    Wire(confirmBtn.Get(), &PopUpProps::confirmAction);
    Wire(declineBtn.Get(), &PopUpProps::declineAction);
}

void TPopUp::SetUpOtherGamesPopUp(const PopUpProps& props) {
    props_ = std::make_shared<PopUpProps>(props);
    Wire(confirmBtn.Get(), &PopUpProps::confirmAction);
    Wire(declineBtn.Get(), &PopUpProps::declineAction);
    Caption(title, props.titleTxt);
    Caption(confirmBtnTxt, props.confirmBtnTxt);
    Caption(declineBtnTxt, props.declineBtnTxt);
    Caption(popUpTxt, props.descTxt);
}

void TPopUp::SetUpSkipUpgradePopUp(const PopUpProps& props) {
    props_ = std::make_shared<PopUpProps>(props);
    Wire(confirmBtn.Get(), &PopUpProps::confirmAction);
    Wire(declineBtn.Get(), &PopUpProps::declineAction);
    Wire(midBtn.Get(), &PopUpProps::thirdAction);
    Caption(adsTxt, props.adsTxt);
    Caption(confirmBtnTxt, props.confirmBtnTxt);
    Caption(declineBtnTxt, props.declineBtnTxt);
    Caption(tokensText, props.tokensText);
    Caption(title, props.titleTxt);
}

void TPopUp::PlayPopUpButtonsSound() {
    AudioSource* player = soundPlayer.Get();
    AudioClip* clip = buttonsSound.Get();
    if (player && clip) player->PlayOneShot(clip);
}

void TPopUp::Update() {
    if (!IsShown()) return;
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    Actor* sel = es->CurrentSelected();
    if (IsOwnButton(sel)) return;
    // another open dialog holding the selection keeps it; two panels never pull it back and forth
    if (sel)
        if (auto* other = sel->GetComponentInParent<TPopUp>(); other && other != this && other->IsShown())
            return;
    // The first active button wins: confirm in the two-button layout, the middle one when it
    // stands alone.
    for (Button* b : {confirmBtn.Get(), midBtn.Get(), declineBtn.Get()})
        if (b && b->GetActor().ActiveInHierarchy()) {
            // An empty selection does not overwrite returnTo_, so the control remembered earlier
            // can still get the focus back on Hide.
            if (sel) returnTo_ = sel;
            es->SetSelected(&b->GetActor());
            return;
        }
}
