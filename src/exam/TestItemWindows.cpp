// The exam window's item windows: the exhibits.

#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "items/PictUnit1.h"
#include "items/PictUnit2.h"
#include "platform/os/ProgramFolder.h"

#include <QDir>

void TTestForm::setExhibits(TPict1Form* pict1Form, TPict2Form* pict2Form) {
    m_pict1Form = pict1Form;
    m_pict2Form = pict2Form;
}

void TTestForm::ExhBtnAClick() {
    ShowExhibit(Field::Pict1, m_pict1Form);
}

void TTestForm::ExhBtnBClick() {
    ShowExhibit(Field::Pict2, m_pict2Form);
}

void TTestForm::ShowExhibit(const QString& field, ExhibitForm* window) {
    if (!window || !dtCurrentSet->isOpen())
        return;
    // Relative names belong to the program's folder, whatever the current folder is by now.
    const QString name = dtCurrentSet->text(field);
    window->LoadPicture(QDir(ProgramFolder::path()).filePath(name));
    window->ShowModal();
}
