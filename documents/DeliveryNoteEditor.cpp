/*
 * Builds the delivery-note editor on top of DocumentEditor. The constructor creates the header
 * fields, lays them out as label and field rows with the power-of-attorney row, and passes that
 * layout, the six column widths and the button names to BuildWindow. The base class then calls the
 * overrides: ResetHeader on every reset, ShowHeader for a stored note, CheckHeader and ReadHeader
 * on saving, KeyTakenText when the key is taken, and PrintDocument from the print button.
 * ShowHeader, ReadHeader and HeaderLabels use the same field keys, so a key renamed in one of them
 * must be renamed in the others.
 */
#include "documents/DeliveryNoteEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/Formats.h"
#include "app/Seams.h"
#include "documents/DocumentPrintouts.h"
#include "widgets/Controls.h"

// The seven texts follow the order of DocumentEditor::Texts: caption, save question, saved
// message, close question, last-row warning, the no-goods message and its caption.
TForm25::TForm25(DocumentListView* journal, QWidget* parent)
    : DocumentEditor(documents::DocumentKind::DeliveryNote, kCallerDeliveryNoteEditor,
                     {QStringLiteral("Товарна накладна"), QStringLiteral("Зберегти накладну?"),
                      QStringLiteral("Накладна збережена"),
                      QStringLiteral("Закрити без збереження накладної?"),
                      QStringLiteral("Заповнено останній рядок!"), QStringLiteral("Внесіть товар!"),
                      QStringLiteral("Помилка")},
                     journal, parent) {
  setObjectName(QStringLiteral("TForm25"));
  number_ = AddEdit("Edit1", 110);
  // The number is never typed. SaveClicked fills an empty box from NextDocumentNumber, and it
  // offers a fresh number on a taken key only when this box is read-only.
  number_->setReadOnly(true);
  date_ = AddDate("DateTimePicker1");
  recipient_ = AddCombo("ComboBox1", 420);
  payer_ = AddEdit("Edit4", 420);
  supplier_ = AddEdit("Edit5", 420);
  trustSeries_ = AddEdit("Edit6", 70);
  trustNumber_ = AddEdit("Edit7", 110);
  trustDate_ = AddDate("DateTimePicker2");
  conditions_ = AddEdit("Edit9", 420);

  auto* header = new QGridLayout;
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  // Each pair becomes one grid row, with the label in column 0 and the field in column 1. After
  // these five rows r is 5, so the power-of-attorney row lands on row 5 and the conditions on row
  // 6.
  const std::pair<const char*, QWidget*> rows[] = {{"№ накладної:", number_},
                                                   {"Дата:", date_},
                                                   {"Отримувач:", recipient_},
                                                   {"Платник:", payer_},
                                                   {"Постачальник:", supplier_}};
  int r = 0;
  for (const auto& [text, field] : rows) {
    header->addWidget(label(text), r, 0);
    header->addWidget(field, r++, 1, Qt::AlignLeft);
  }
  auto* trust = new QHBoxLayout;
  trust->addWidget(trustSeries_);
  trust->addWidget(label("№"));
  trust->addWidget(trustNumber_);
  trust->addWidget(label("від:"));
  trust->addWidget(trustDate_);
  trust->addStretch();
  header->addWidget(label("По довіреності серія:"), r, 0);
  header->addLayout(trust, r++, 1);
  header->addWidget(label("Умови продажу:"), r, 0);
  header->addWidget(conditions_, r, 1, Qt::AlignLeft);

  // The widths go to the grid columns name, code, unit, count, price and sum. They add up to 974,
  // so BuildWindow fixes the window at 1010 by 640.
  const int widths[6] = {338, 219, 103, 102, 96, 116};
  // The list follows the field order of DocumentEditor::Controls: save name and hint, calculator
  // name, print name and hint, remove name and hint, and the total label's name.
  BuildWindow(header, widths,
              {"SpeedButton11", QStringLiteral("Сохранить накладную"), "SpeedButton6",
               "SpeedButton10", QStringLiteral("Друк накладної"), "SpeedButton9",
               QStringLiteral("Прибрати з переліку"), "Label17"});
  // The number and date are left out of the chain. Enter in the conditions field moves the focus
  // to the grid.
  SetEnterChain(
      {recipient_, payer_, supplier_, trustSeries_, trustNumber_, trustDate_, conditions_});
  // activated fires only when the user picks an entry, so a loaded or reset header does not
  // overwrite the payer. The payer stays editable after the copy.
  connect(recipient_, &QComboBox::activated, this,
          [this] { payer_->setText(recipient_->currentText()); });
}

// The recipient list is rebuilt on every reset, so clients added since the last showing appear.
// Index 0 is the placeholder that CheckHeader rejects. In the stored mode number is empty, and
// ShowHeader fills it afterwards.
void TForm25::ResetHeader(const QString& number) {
  recipient_->clear();
  recipient_->addItems(RecipientList());
  recipient_->setCurrentIndex(0);
  supplier_->setText(documents::ShopRequisites().join(u','));
  // Moving the cursor to position 0 shows the start of the long requisites text, not its end.
  supplier_->setCursorPosition(0);
  date_->setDate(Today());
  trustDate_->setDate(Today());
  for (QLineEdit* e : {payer_, trustSeries_, trustNumber_, conditions_}) e->clear();
  number_->setText(number);
  FocusField(recipient_);
}

void TForm25::ShowHeader(const documents::DocumentHeader& h) {
  number_->setText(h.value("NUMNKL").toString());
  date_->setDate(h.value("NKLDATE").toDate());
  // The stored recipient is written as edit text, not chosen from the list.
  recipient_->setEditText(h.value("OTRIMUVACH").toString());
  payer_->setText(h.value("PLATNIK").toString());
  supplier_->setText(h.value("ZPOSTAVKA").toString());
  supplier_->setCursorPosition(0);
  trustSeries_->setText(h.value("DOVSERIA").toString());
  trustNumber_->setText(h.value("DOVNUMBER").toString());
  trustDate_->setDate(h.value("DOVDATE").toDate());
  conditions_->setText(h.value("UMOVISALES").toString());
}

// Dates go out as QDate values under NKLDATE and DOVDATE. Everything else is the widget text as
// typed.
documents::DocumentHeader TForm25::ReadHeader() const {
  return {{"NUMNKL", number_->text()},
          {"NKLDATE", date_->date()},
          {"OTRIMUVACH", recipient_->currentText()},
          {"PLATNIK", payer_->text()},
          {"ZPOSTAVKA", supplier_->text()},
          {"DOVSERIA", trustSeries_->text()},
          {"DOVNUMBER", trustNumber_->text()},
          {"DOVDATE", trustDate_->date()},
          {"UMOVISALES", conditions_->text()}};
}

// Only the seven text fields have captions, because the labels name a text too long to store. The
// two dates need none.
documents::HeaderLabels TForm25::HeaderLabels() const {
  return {{"NUMNKL", QStringLiteral("№ накладної")},
          {"OTRIMUVACH", QStringLiteral("Отримувач")},
          {"PLATNIK", QStringLiteral("Платник")},
          {"ZPOSTAVKA", QStringLiteral("Постачальник")},
          {"DOVSERIA", QStringLiteral("По довіреності серія")},
          {"DOVNUMBER", QStringLiteral("№ довіреності")},
          {"UMOVISALES", QStringLiteral("Умови продажу")}};
}

// The checks run in the order recipient, payer, supplier, and only the first failure is shown. The
// power of attorney and the conditions may stay empty.
bool TForm25::CheckHeader() {
  const QString caption = QStringLiteral("Помилка");
  // The list's first entry only stands for "choose a client".
  const QString recipient = recipient_->currentText();
  if (recipient.isEmpty() || recipient == QStringLiteral("Клієнт"))
    return Refuse(QStringLiteral("Вкажіть отримувача!"), caption, recipient_);
  if (payer_->text().isEmpty()) return Refuse(QStringLiteral("Вкажіть платника!"), caption, payer_);
  if (supplier_->text().isEmpty())
    return Refuse(QStringLiteral("Вкажіть постачальника!"), caption, supplier_);
  return true;
}

// The key argument is ignored. The message is built from the fields as they stand, and SaveClicked
// may append the next-number sentence to it.
QString TForm25::KeyTakenText(const documents::DocumentKey&) const {
  return QStringLiteral(
             "Накладну №%1 від %2 для отримувача «%3» уже збережено. Змініть дату "
             "або отримувача, або відкрийте збережену накладну з журналу виписок.")
      .arg(number_->text(), FormatDate(date_->date()), recipient_->currentText());
}

// PrintLines(true, false) puts the goods code after the name and keeps price and sum as typed. The
// tax is fixed at "0", so the grand total is the same text as the total.
DeliveryNotePrintData TForm25::PrintData() const {
  DeliveryNotePrintData d;
  d.number = number_->text();
  d.date = date_->date();
  d.recipient = recipient_->currentText();
  d.payer = payer_->text();
  d.supplier = supplier_->text();
  d.conditions = conditions_->text();
  d.attorneySeries = trustSeries_->text();
  d.attorneyNumber = trustNumber_->text();
  d.attorneyDate = trustDate_->date();
  d.lines = PrintLines(true, false);
  d.total = TotalText();
  d.tax = QStringLiteral("0");
  d.grandTotal = d.total;
  return d;
}

// The print button commits any open cell editor before it calls this.
void TForm25::PrintDocument() {
  ShowDeliveryNotePrintout(PrintData(), this);
}
