/*
 * Wires the settings page, the colour-browsing page and the help button into the main window. The
 * settings page's status texts go to StatusBar1, and its home request opens the other page's
 * colour start address. The browser choice for the look-ups is read from the other page on every
 * launch. The help button is held in a QPointer, so HelpButton() returns null once the button has
 * been deleted.
 */
#include "WebTools.h"

#include <QPointer>
#include <QPushButton>

#include "ColourBrowsePage.h"
#include "HelpWindow.h"
#include "ExtractPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "SettingsPage.h"
#include "WebLookups.h"
#include "ui_MainWindow.h"

namespace {

QPointer<QPushButton> helpButton;

}  // namespace

void AttachWebTools(MainWindow &form) {
  OtherPage *other = form.otherPage;
  form.colourBrowsePage->Attach(&form);
  SettingsPage *settings = form.settingsPage;
  settings->SetPickUpStripPage(form.extractPage);
  QObject::connect(settings, &SettingsPage::statusText, &form,
                   [&form](const QString &text) { form.ui()->StatusBar1->showMessage(text); });
  QObject::connect(settings, &SettingsPage::homeAddressRequested, &form,
                   [other] { OpenUrlInBrowser(other->ColourStartAddress()); });
  SetBrowserChoiceSource([other] { return other->ChosenBrowser(); });

  Ui::MainWindow &u = *form.ui();
  helpButton = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), u.Panel1);
  helpButton->setObjectName("Button49");
  helpButton->setToolTip(QStringLiteral("外部ﾌﾞﾗｳｻﾞでﾍﾙﾌﾟを閲覧する"));
  helpButton->setMinimumSize(60, 40);
  // The help button is inserted right after Button29 in layout7.
  u.layout7->insertWidget(u.layout7->indexOf(u.Button29) + 1, helpButton);
  QObject::connect(helpButton, &QPushButton::clicked, &form, [&form] { Button49Click(form); });
}

QPushButton *HelpButton() { return helpButton; }

void Button49Click(MainWindow &form) {
  form.ShowHelp();
}
