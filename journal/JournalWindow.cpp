/*
 * The journal's main window: it builds the filter boxes, the list view over a JournalModel, the
 * menus, the toolbar and the status bar, and runs each journal command. The month list and the
 * due-today list are read on the window's thread with ReadList, while the command lists and the
 * search go through LoadList, which runs the read on load_ and can be cancelled. Commands are
 * QActions kept in actions_ by name; other windows wire theirs in through SetCommand, and
 * UpdateButtons derives the toolbar buttons from their actions and the access level. On first show
 * FirstShowSteps prepares the folders, connects with or without a login, upgrades the database,
 * then fills the filters and opens the list.
 */
#include "journal/JournalWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <stdexcept>

#include "app/ClientNames.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/OrderTurn.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "app/Signals.h"
#include "app/Startup.h"
#include "journal/JournalIcons.h"
#include "journal/JournalModel.h"
#include "journal/JournalSheet.h"
#include "journal/PeriodDialog.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/HelpKey.h"
#include "widgets/OffThreadWork.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

using namespace journal;

namespace {

const QString kCaption = QStringLiteral("Orvela v.1.0 (Оновлення 17.01.2025)");

// The box gets its object name through Named and the items in the order given.
QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = Named(new QComboBox(parent), name);
  box->addItems(items);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  // Right-aligned so the label text sits against the field placed to its right.
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

void JournalRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
  // The base class fills the option first, so only alignment and colours are changed here.
  QStyledItemDelegate::initStyleOption(option, index);
  const int column = index.column();
  // Columns kSum to kOrderState are centred, the same range as JournalModel::Centred; date, client
  // and number stay left.
  if (column >= kSum && column <= kOrderState)
    option->displayAlignment = Qt::AlignCenter;
  else
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  // A row whose payment state is the debt state is drawn red in every column, including its
  // selected text.
  if (index.siblingAtColumn(kPaymentState).data().toString() == orders::kDebtState) {
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, SelectedTextColour(Qt::red));
  }
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(kCaption);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setMinimumSize(1024, 372);
  resize(1024, 597);

  auto* area = Named(new QWidget(this), "Panel1");
  setCentralWidget(area);
  BuildFilters(area);

  BuildList(area);

  // The period dialog is made once; its viewRequested runs PeriodView, which reads the list and
  // then closes the dialog.
  period_ = new TForm27(this);
  connect(period_, &TForm27::viewRequested, this, [this] { Guarded(this, &TForm1::PeriodView); });

  BuildMenus();
  BuildToolBar();
  // The context menu opens where the click was, mapped from the viewport to the screen.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { popup_->popup(list_->viewport()->mapToGlobal(pos)); });

  BuildStatusBar();

  // The window's eventFilter sees the search box's key presses first, for clearing the prompt and
  // for Enter.
  search_->installEventFilter(this);
  // A pause in typing searches for what the box holds, and the box keeps
  // taking keys while a search runs: a key that changes the text stops the
  // search for the old one. Enter searches at once.
  typing_.setSingleShot(true);
  typing_.setObjectName(QStringLiteral("SearchTimer"));
  connect(&typing_, &QTimer::timeout, this, [this] { Guarded(this, &TForm1::SearchAsTyped); });
  connect(search_, &QLineEdit::textEdited, this, [this] {
    // Typing while a read runs cancels it; the restarted timer then searches the new text after
    // the pause.
    if (load_->Running()) load_->Cancel();
    typing_.start(kTypingPauseMs);
  });
  load_->PassKeysTo(search_);
  // Before any editor, profit window or command is wired in, create, card and profit are disabled.
  UpdateButtons();
}

TForm1::~TForm1() = default;

void TForm1::BuildList(QWidget* area) {
  list_ = Named(new QTreeView(area), "ListView1");
  // The model is parented to the view, so it goes with the view.
  model_ = new JournalModel(list_);
  list_->setModel(model_);
  // Pixel widths in Column order.
  const int widths[kColumnCount] = {120, 210, 110, 110, 85, 120, 130, 110};
  for (int c = 0; c < kColumnCount; ++c) list_->setColumnWidth(c, widths[c]);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setItemsExpandable(false);
  // The view does not sort by itself; the order comes from SortList and the model's Reorder.
  list_->setSortingEnabled(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setToolTip(QStringLiteral("Дв.клік-Перегляд"));
  delegate_ = new JournalRowDelegate(list_);
  list_->setItemDelegate(delegate_);
  GiveListLook(list_);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QTreeView::doubleClicked, this, [this] {
    // A double click opens the card only when an editor is wired in; OrderCard checks the access
    // level itself.
    if (editor_) Guarded(this, &TForm1::OrderCard);
  });

  // reader_ is the function LoadList calls inside the load; by default it is ReadList.
  reader_ = [](const ListStatement& list) { return ReadList(list); };
  // load_ calls ShowLoading with true when a run starts and false when it ends.
  load_ = NewDatabaseRead(this, [this](bool working) { ShowLoading(working); });
}

void TForm1::ShowLoading(bool working) {
  if (working) {
    statusBar()->showMessage(QStringLiteral("Завантаження... (Esc — скасувати)"));
    // The override cursor set here is undone only by the false branch, so calls must come in
    // pairs.
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
  }
}

std::optional<QList<JournalRow>> TForm1::LoadList(const ListStatement& list, bool sorted) {
  QList<JournalRow> rows;
  // The kind is read from the sort box before the work starts, so the work itself touches no
  // widget.
  const SortKind kind = SortBoxKind();
  const OffThreadWork::Result result = load_->Run([&] {
    try {
      rows = reader_(list);
    } catch (...) {
      // The shared query is closed once more before the exception leaves the work.
      EndListRead();
      throw;
    }
    // The sort also happens inside the work, so a long list is sorted before the window sees it.
    if (sorted) SortRows(kind, rows);
  });
  // On a cancel the rows are dropped, the query is closed and the list stays as it was; nullopt
  // tells the caller not to fill.
  if (result == OffThreadWork::Cancelled) {
    EndListRead();
    statusBar()->showMessage(QStringLiteral("Завантаження скасовано"), 5000);
    return std::nullopt;
  }
  return rows;
}

void TForm1::BuildStatusBar() {
  // "Статус:", the access level, the date, the time.
  const int panelWidths[4] = {65, 815, 65, 50};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(this);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    if (i == 1) {
      panels_[i]->setMinimumWidth(200);
      // Stretch factor 1 gives this panel all spare width.
      statusBar()->addWidget(panels_[i], 1);
    } else {
      panels_[i]->setMinimumWidth(panelWidths[i]);
      statusBar()->addWidget(panels_[i]);
    }
  }
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setSizeGripEnabled(false);
  panels_[0]->setText(QStringLiteral("Статус:"));
  clock_.setObjectName(QStringLiteral("Timer1"));
  clock_.setInterval(1000);
  connect(&clock_, &QTimer::timeout, this, &TForm1::Tick);
  clock_.start();
  // One tick at once, so the date and time show before the first second passes.
  Tick();
}

void TForm1::BuildFilters(QWidget* area) {
  // Widgets are placed at fixed positions; the height defaults to 22 pixels.
  auto place = [](QWidget* w, int x, int y, int width, int height = 22) {
    w->setGeometry(x, y, width, height);
  };
  const int row1 = 4, row2 = 30;

  client_ = Named(new QComboBox(area), "ComboBox1");
  SuggestWithoutCompleting(client_);
  client_->addItem(kAllClients);
  car_ = MakeList(area, "ComboBox6", {});
  orderState_ = MakeList(area, "ComboBox4", orders::OrderStates());
  paymentState_ = MakeList(area, "ComboBox2", orders::PaymentStates());
  month_ = MakeList(area, "ComboBox3", MonthNames());
  month_->setMaxVisibleItems(15);
  year_ = Named(new QSpinBox(area), "UpDown1");
  year_->setRange(2013, 2099);
  year_->setGroupSeparatorShown(false);
  year_->setToolTip(QStringLiteral("Год заказа"));
  // The spin box's own line edit is renamed and made read-only.
  if (auto* edit = year_->findChild<QLineEdit*>()) {
    edit->setObjectName(QStringLiteral("Edit2"));
    edit->setReadOnly(true);
  }
  sort_ = MakeList(area, "ComboBox5", SortBoxItems());
  // The box starts out holding the prompt, which eventFilter clears at the first key.
  search_ = Named(new QLineEdit(kSearchPrompt, area), "Edit1");

  place(MakeLabel(area, QStringLiteral("Клієнт:")), 2, row1, 70);
  place(client_, 76, row1, 352);
  place(MakeLabel(area, QStringLiteral("Автомобіль:")), 2, row2, 70);
  place(car_, 76, row2, 352);
  place(MakeLabel(area, QStringLiteral("Стан замовлення:")), 430, row1, 112);
  place(orderState_, 546, row1, 104);
  place(MakeLabel(area, QStringLiteral("Стан оплати:")), 430, row2, 112);
  place(paymentState_, 546, row2, 104);
  place(month_, 656, row1, 88);
  place(year_, 746, row1, 56);
  place(MakeLabel(area, QStringLiteral("Сортування:")), 802, row1, 78);
  place(sort_, 884, row1, 132);
  place(search_, 656, row2, 230);
  const struct {
    const char* name;
    const char* hint;
    const char* icon;
    void (TForm1::*slot)();
  } side[] = {{"SpeedButton17", "Очистити пошук", "clear", &TForm1::ClearSearch},
              {"SpeedButton16", "Вставити з буферу", "paste", &TForm1::PasteSearch},
              {"SpeedButton6", "Пошук замовлення", "search", &TForm1::Search}};
  // The side buttons start at x 890, each 24 pixels wide and 26 apart.
  int x = 890;
  for (const auto& s : side) {
    auto* b = Named(new QToolButton(area), s.name);
    b->setToolTip(QString::fromUtf8(s.hint));
    b->setIcon(JournalIcon(QLatin1String(s.icon)));
    b->setAutoRaise(true);
    place(b, x, row2, 24);
    x += 26;
    // The member pointer is copied so the lambda does not refer to the loop's element.
    auto slot = s.slot;
    connect(b, &QToolButton::clicked, this, [this, slot] { Guarded(this, slot); });
  }

  auto refresh = [this] { Guarded(this, &TForm1::RefreshJournal); };
  // Choosing a client refills the car box first, since the by-car month statement binds the car
  // box's current text.
  connect(client_, &QComboBox::activated, this, [this] {
    RunGuarded([this] {
      FillCarFilter();
      RefreshJournal();
    });
  });
  for (QComboBox* box : {car_, orderState_, paymentState_, month_, sort_})
    connect(box, &QComboBox::activated, this, refresh);
  // Only the arrows change the year (the box is read-only), and each refills.
  connect(year_, &QSpinBox::valueChanged, this, refresh);
}

QAction* TForm1::AddAction(QMenu* menu, const QString& name, const QString& text,
                           const QKeySequence& key, std::function<void()> command) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  if (menu) menu->addAction(action);
  // A command runs through RunGuarded; with none, the action waits disabled for SetCommand.
  if (command)
    connect(action, &QAction::triggered, this, [command] { RunGuarded(command); });
  else
    action->setEnabled(false);  // until the program wires its window in (SetCommand)
  // Registered by name for SetCommand, UpdateButtons and the toolbar; a later action of the same
  // name would replace the earlier one here.
  actions_.insert(name, action);
  return action;
}

// Every entry of the menu bar in its order. The menu is a path of captions
// ("Перегляд/Сортування"); an entry without a name is a separator; an entry
// without a command is carried out by another window that the program wires
// in (SetCommand) and stays disabled until then. The administrator's entries
// are hidden and refused at the user level.
struct TForm1::MenuEntry {
  const char* menu;
  const char* name;
  const char* text;
  int key;
  std::function<void()> command;
  Access level;
};

void TForm1::BuildMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  const std::vector<MenuEntry> entries = MenuEntries();
  const QHash<QString, QMenu*> menus = MakeMenuBar(entries);
  // The database's service is the administrator's alone.
  adminItems_.append(menus.value(QStringLiteral("Сервіс/Робота з БД"))->menuAction());
  // Without a calculator on the computer its entry and button stay disabled;
  // one installed while the program runs is found when the menu opens or the
  // window comes to the front.
  CheckCalculator();
  // The calculator is looked for again each time the Service menu opens.
  connect(menus.value(QStringLiteral("Сервіс")), &QMenu::aboutToShow, this,
          &TForm1::CheckCalculator);
  // The list menu is built last, because it reuses the sort and filter submenus and actDueToday.
  BuildListMenu(menus);
}

std::vector<TForm1::MenuEntry> TForm1::MenuEntries() {
  // run binds a member function; sortBy and filterBy bind the kind or column they are given.
  const auto run = [this](void (TForm1::*slot)()) -> std::function<void()> {
    return [this, slot] { (this->*slot)(); };
  };
  const auto sortBy = [this](SortKind kind) -> std::function<void()> {
    return [this, kind] { SortList(kind); };
  };
  const auto filterBy = [this](int column) -> std::function<void()> {
    return [this, column] { FilterBy(column); };
  };
  constexpr int kNoKey = 0;
  // A Ctrl combination as the int that MenuEntry.key holds.
  constexpr auto ctrl = [](Qt::Key key) { return (Qt::CTRL | key).toCombined(); };
  constexpr Access kAnyone = Access::User;
  constexpr Access kAdmin = Access::Administrator;
  // Menus and their entries appear in this order; an empty command leaves the entry disabled until
  // SetCommand, and Administrator marks it for hiding at the user level.
  return {
      {"Замовлення", "actExport", "Експорт в MS Excel", kNoKey, run(&TForm1::ExportList), kAnyone},
      {"Замовлення", "actCreate", "Створити", Qt::Key_F2, run(&TForm1::NewOrder), kAnyone},
      {"Замовлення", "actDelete", "Видалити", Qt::Key_F8, run(&TForm1::DeleteOrder), kAdmin},
      {"Замовлення", "actCard", "Картка", Qt::Key_F3, run(&TForm1::OrderCard), kAdmin},
      {"Замовлення", "actSend", "Відправка", kNoKey, {}, kAnyone},
      {"Замовлення", nullptr, nullptr, kNoKey, {}, kAnyone},
      {"Замовлення", "actExit", "Вихід", ctrl(Qt::Key_Q), run(&TForm1::ExitCommand), kAnyone},

      {"Документи", "actReceipt", "Товарний чек", kNoKey, {}, kAnyone},
      {"Документи", "actDeliveryNote", "Тов.накладна", kNoKey, {}, kAnyone},
      {"Документи", "actInvoice", "Рахунок", kNoKey, {}, kAnyone},
      {"Документи", nullptr, nullptr, kNoKey, {}, kAnyone},
      {"Документи", "actDocJournal", "Журнал виписок", kNoKey, {}, kAnyone},

      {"Перегляд/Сортування", "actSortOrderState", "По стану замовлення", kNoKey,
       sortBy(SortKind::OrderState), kAnyone},
      {"Перегляд/Сортування", "actSortPaymentState", "По стану оплати", kNoKey,
       sortBy(SortKind::PaymentState), kAnyone},
      {"Перегляд/Сортування", "actSortDebt", "По сумі боргу", kNoKey, sortBy(SortKind::Debt),
       kAnyone},
      {"Перегляд/Сортування", "actSortClient", "По клієнту", kNoKey, sortBy(SortKind::Client),
       kAnyone},
      {"Перегляд/Сортування", "actSortDate", "По даті", kNoKey, sortBy(SortKind::Date), kAnyone},
      {"Перегляд/Фільтр", "actFilterOrderState", "По стану замовлення", kNoKey,
       filterBy(kOrderState), kAnyone},
      {"Перегляд/Фільтр", "actFilterPaymentState", "По стану оплати", kNoKey,
       filterBy(kPaymentState), kAnyone},
      {"Перегляд/Фільтр", "actFilterClient", "По клієнту", kNoKey, filterBy(kClient), kAnyone},
      {"Перегляд/Фільтр", "actFilterDate", "По даті", kNoKey, filterBy(kDate), kAnyone},
      {"Перегляд/Замовлення", "actPaid", "Оплачені", Qt::Key_F5, run(&TForm1::PaidOrders), kAnyone},
      {"Перегляд/Замовлення", "actAllDebts", "Всі борги", Qt::Key_F4, run(&TForm1::AllDebts),
       kAnyone},
      {"Перегляд/Замовлення", "actAllOrders", "Всі замовлення", kNoKey, run(&TForm1::AllOrders),
       kAnyone},
      {"Перегляд/Замовлення", "actClientDebts", "Заборгованість", kNoKey, run(&TForm1::ClientDebts),
       kAnyone},
      {"Перегляд/Замовлення", "actPeriod", "За період", kNoKey, run(&TForm1::PeriodCommand),
       kAnyone},
      {"Перегляд", "actStatistics", "Статистика", kNoKey, {}, kAnyone},
      {"Перегляд", "actAboutClient", "Про клієнта", Qt::Key_F7, {}, kAnyone},
      {"Перегляд", "actDueToday", "До видачі", Qt::Key_F6, run(&TForm1::DueToday), kAnyone},
      {"Перегляд", "actProfit", "Прибуток", Qt::Key_F11, run(&TForm1::ProfitStatistics), kAdmin},

      {"Довідники/Клієнти", "actClientsDir", "Довідник", Qt::Key_F9, {}, kAnyone},
      {"Довідники/Клієнти", "actClientCars", "Автомобілі", kNoKey, {}, kAnyone},
      {"Довідники", "actRate", "Курс валют", ctrl(Qt::Key_K), {}, kAnyone},
      {"Довідники", "actSuppliers", "Постачальники", Qt::Key_F10, {}, kAnyone},
      {"Довідники", "actKit", "Комплект", Qt::Key_F12, {}, kAnyone},
      {"Довідники", "actPriceLists", "Прайс-листи", kNoKey, {}, kAnyone},
      {"Довідники", "actPriceSearch", "Пошук по прайсах", ctrl(Qt::Key_F), {}, kAnyone},
      {"Довідники", "actUnits", "Од.вимірювання", kNoKey, {}, kAnyone},
      {"Довідники", "actNames", "Найменування", kNoKey, {}, kAnyone},
      {"Довідники", "actBrands", "Виробники", kNoKey, {}, kAnyone},
      {"Довідники", "actCarModels", "Автомобілі", kNoKey, {}, kAnyone},
      {"Довідники", "actRequisites", "Реквізити", kNoKey, {}, kAdmin},
      {"Довідники", "actCurrencies", "Валюти", kNoKey, {}, kAnyone},

      {"Сервіс/Робота з БД", "actArchive", "Архівація", kNoKey, {}, kAdmin},
      {"Сервіс/Робота з БД", "actRestore", "Відновлення", kNoKey, {}, kAdmin},
      {"Сервіс/Робота з БД", "actNewDb", "Нова БД", kNoKey, {}, kAdmin},
      {"Сервіс", "actCalc", "Калькулятор", ctrl(Qt::Key_P), run(&TForm1::Calculator), kAnyone},
      {"Сервіс", "actCalendar", "Календар", kNoKey, {}, kAnyone},
      {"Сервіс", nullptr, nullptr, kNoKey, {}, kAdmin},
      {"Сервіс", "actSettings", "Налаштування", kNoKey, {}, kAdmin},

      // F1 itself is the application's key (widgets/HelpKey.h): it opens the
      // guide's page of whatever window is in front; here it only shows.
      {"Допомога", "actGuide", "Посібник користувача", Qt::Key_F1, run(&TForm1::Help), kAnyone},
      {"Допомога", "actHomePage", "Дом.сторінка", kNoKey, run(&TForm1::HomePage), kAnyone},
      {"Допомога", nullptr, nullptr, kNoKey, {}, kAnyone},
      {"Допомога", "actAbout", "Про програму...", kNoKey, {}, kAnyone},
  };
}

QHash<QString, QMenu*> TForm1::MakeMenuBar(const std::vector<MenuEntry>& entries) {
  // The menus are made as their first entry comes, submenus inside theirs.
  QHash<QString, QMenu*> menus;
  // Recursive: "A/B" makes "A" on the menu bar first, then B inside it; menus are cached by full
  // path, so each is made once.
  std::function<QMenu*(const QString&)> menuAt = [&](const QString& path) {
    if (QMenu* made = menus.value(path)) return made;
    const qsizetype slash = path.lastIndexOf(u'/');
    QMenu* made = slash < 0 ? menuBar()->addMenu(path)
                            : menuAt(path.left(slash))->addMenu(path.mid(slash + 1));
    menus.insert(path, made);
    return made;
  };
  for (const MenuEntry& e : entries) {
    QMenu* menu = menuAt(QString::fromUtf8(e.menu));
    // A null name gives a separator; an Administrator separator is hidden at the user level too.
    QAction* item = e.name ? AddAction(menu, QLatin1String(e.name), QString::fromUtf8(e.text),
                                       QKeySequence(e.key), e.command)
                           : menu->addSeparator();
    if (e.level == Access::Administrator) adminItems_.append(item);
  }
  return menus;
}

// The list's own menu: its sorts and filters, the mail list and the orders
// due today.
void TForm1::BuildListMenu(const QHash<QString, QMenu*>& menus) {
  popup_ = Named(new QMenu(this), "PopupMenu1");
  popup_->addMenu(menus.value(QStringLiteral("Перегляд/Сортування")));
  popup_->addMenu(menus.value(QStringLiteral("Перегляд/Фільтр")));
  // Ctrl+O adds the selected order's lines to the mail list.
  QAction* mail = AddAction(popup_, "actToMail", QStringLiteral("На відправку"),
                            QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ToMailList(); });
  addAction(mail);  // its key works wherever the focus is in the window
  // The same action as the menu entry, so both share its command and state.
  popup_->addAction(actions_.value("actDueToday"));
}

void TForm1::BuildToolBar() {
  auto* bar = Named(new QToolBar(this), "ToolBar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(32, 32));
  addToolBar(Qt::TopToolBarArea, bar);
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    const char* icon;
    const char* action;
  } buttons[] = {
      {"SpeedButton1", "Замовити", "Створити замовлення - F2", "new", "actCreate"},
      {"SpeedButton2", "Картка", "Картка замовлення - F3", "card", "actCard"},
      {"SpeedButton3", "Борги", "Борги клієнтів - F4", "debts", "actAllDebts"},
      {"SpeedButton11", "Оплачені", "Оплачені замовлення - F5", "paid", "actPaid"},
      {"SpeedButton4", "До видачі", "Видача на сьогодні - F6", "today", "actDueToday"},
      {"SpeedButton15", "Інформація", "Інформація про клієнта - F7", "info", "actAboutClient"},
      {"SpeedButton5", "Видалити", "Видалити замовлення - F8", "delete", "actDelete"},
      {"SpeedButton10", "Клієнти", "Довідник клієнтів - F9", "clients", "actClientsDir"},
      {"SpeedButton9", "Постачальники", "Довідник постачальників - F10", "suppliers",
       "actSuppliers"},
      {"SpeedButton12", "Прибуток", "Статистика по прибутку - F11", "profit", "actProfit"},
      {"SpeedButton7", "Комплект", "Комлект на авто - F12", "kit", "actKit"},
      {"SpeedButton13", "Калькулятор", "Калькулятор - Ctrl+P", "calc", "actCalc"},
      {"SpeedButton8", "Курс", "Курс валют - Ctrl+K", "rate", "actRate"},
      {"SpeedButton14", "Вихід", "Вихід з програми - Ctrl+Q", "exit", "actExit"},
  };
  for (const auto& b : buttons) {
    auto* button = Named(new QToolButton(bar), b.name);
    button->setText(QString::fromUtf8(b.caption));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setIcon(JournalIcon(QLatin1String(b.icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // SpeedButton9 is 79 pixels wide, every other button 70; all are 63 high.
    button->setFixedSize(QLatin1String(b.name) == QLatin1String("SpeedButton9") ? 79 : 70, 63);
    // The captions were made for Tahoma 8; a wider substitute font must still fit.
    QFont small = button->font();
    small.setPointSizeF(7);
    button->setFont(small);
    bar->addWidget(button);
    QAction* action = actions_.value(QLatin1String(b.action));
    // A button only triggers its action, so the command and its access check are the action's.
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // Any change of an action, its enabling included, refreshes the buttons.
    connect(action, &QAction::changed, this, &TForm1::UpdateButtons);
    buttons_.append({button, action});
    const QString name = QLatin1String(b.name);
    // These three buttons are disabled at the user level whatever their action's state.
    if (name == "SpeedButton12" || name == "SpeedButton2" || name == "SpeedButton5")
      restrictedButtons_.append(button);
  }
}

void TForm1::UpdateButtons() {
  const bool hasEditor = editor_ != nullptr;
  // Each action is set once to its final state: a change calls this again.
  const bool admin = !userRestricted_;
  // Create needs an editor; card needs an editor and the administrator; profit needs the profit
  // window and the administrator.
  if (QAction* a = actions_.value("actCreate")) a->setEnabled(hasEditor);
  if (QAction* a = actions_.value("actCard")) a->setEnabled(hasEditor && admin);
  if (QAction* a = actions_.value("actProfit")) a->setEnabled(profit_ != nullptr && admin);
  // At the user level every administrator's action is disabled last, overriding the lines above.
  if (userRestricted_)
    for (QAction* a : std::as_const(actions_))
      if (AdminOnly(a->objectName())) a->setEnabled(false);
  // A button is enabled only when its action is and it is not restricted at the user level.
  for (const auto& [button, action] : buttons_)
    button->setEnabled(action->isEnabled() &&
                       !(userRestricted_ && restrictedButtons_.contains(button)));
}

void TForm1::SetOrderEditor(OrderEditorLauncher* editor) {
  editor_ = editor;
  UpdateButtons();
}

void TForm1::SetCommand(const QString& actionName, std::function<void()> command) {
  QAction* action = actions_.value(actionName);
  // An unknown name throws logic_error.
  if (!action) throw std::logic_error("no journal command " + actionName.toStdString());
  // Drops this window's earlier triggered connections, AddAction's among them, so only the new
  // command runs.
  disconnect(action, &QAction::triggered, this, nullptr);
  connect(action, &QAction::triggered, this, [this, command, actionName] {
    // The level is checked when the action fires, not only when it is wired.
    if (CommandAllowed(actionName)) RunGuarded([&command] { command(); });
  });
  // Enabled here, then UpdateButtons disables it again at the user level when it is an
  // administrator's.
  action->setEnabled(true);
  UpdateButtons();
}

void TForm1::SetProfitStatistics(ProfitStatisticsLauncher* profit) {
  profit_ = profit;
  UpdateButtons();
}

void TForm1::Tick() {
  panels_[2]->setText(FormatDate(Today()));
  panels_[3]->setText(FormatTime(Now().time()));
}

// ------------------------------------------------------------ start-up

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The start-up runs on the first show only.
  if (!firstShown_) FirstShow();
}

void TForm1::FirstShow() {
  if (firstShown_) return;
  // The flag is set before the steps, so a show during them does not start them again.
  firstShown_ = true;
  Guarded(this, &TForm1::FirstShowSteps);
}

void TForm1::UpgradeDatabase() {
  // On a shop of ten years the order heads' count alone takes half a minute:
  // each script runs off the window's thread behind a window that names it
  // and follows its statements. It must run through, so nothing cancels it.
  for (const QString& key : startup::PendingOneTimeScripts()) {
    // Each pending script runs in its own OffThreadWork without a parent, with progress shown.
    OffThreadWork upgrade(nullptr);
    upgrade.ShowProgress(startup::OneTimeScriptStep(key));
    upgrade.WithoutCancel();
    // The script reports done and total through the work's progress callback.
    upgrade.Run([&key](const ArchiveProgress& progress) {
      startup::RunOneTimeScript(key, [&progress](int done, int total) { progress(done, total); });
    });
  }
}

void TForm1::FirstShowSteps() {
  // The archive folder and the settings the shop's work relies on, and where
  // the database lives on this workstation (its own, or the server's).
  startup::PrepareWorkingFolder();
  startup::ResolveDatabaseLocation();
  // What an interrupted restore or archive left is put right first.
  if (startup_) startup_->BeforeConnecting();
  // With security on, the login decides who works and at which level;
  // without it, the database is opened straight away for the administrator.
  const QString security = ReadSetting(QStringLiteral("Security"));
  // A setting of "1" logs in, "0" connects directly; any other value skips both and the start-up
  // goes on.
  if (security == QLatin1String("1")) {
    // The login window opens the database; closed without a login (or with
    // none to show), the program ends.
    if (!startup_ || !startup_->Login()) {
      EndProgram();
      return;
    }
    panels_[1]->setText(AccessLevel == Access::User ? QStringLiteral("Доступ користувача")
                                                    : QStringLiteral("Доступ адміністратора"));
  } else if (security == QLatin1String("0")) {
    QString error;
    // AskWarning is given as the way to ask; made collects a text that is shown after connecting.
    DatabaseOpening opening{AskWarning, {}};
    bool connected;
    {
      // The busy cursor lasts only while connecting, so the messages after it show a normal
      // cursor.
      const BusyCursor busy;
      connected = ConnectDatabase(&error, &opening);
    }
    if (!opening.made.isEmpty()) ShowInformation(opening.made);
    if (connected)
      panels_[1]->setText(QStringLiteral("Доступ адміністратора"));
    else
      ShowError(error, QStringLiteral("Помилка підключення"));
  }
  if (startup_) startup_->AfterConnecting();
  // A database from an older version gets the tables, columns and indexes this one
  // reads (the order heads among them) before any list is read.
  UpgradeDatabase();
  // The splash, over the database now open.
  if (startup_) startup_->ShowSplash();
  // The journal opens at its usual size, centred on the screen.
  resize(1024, 597);
  CenterOver(this, nullptr);
  // The filters stand on every client and on this month, the cursor waits in
  // the search box, and the list opens on what is to be handed out today when
  // anything is, so that no customer's order is forgotten; otherwise on the
  // month. At the user level the administrator's commands go.
  FillClientFilter();
  search_->setFocus();
  search_->end(false);
  {
    // The year's signals are blocked so setting it reads no list; the month box's activated fires
    // only for the user, so setting its index reads none either.
    const QSignalBlocker blockYear(year_);
    year_->setValue(Today().year());
    month_->setCurrentIndex(Today().month() - 1);
  }
  // When something is due today the message comes first and the due list replaces the month list.
  if (AnyDueOn(Today())) {
    ShowInformation(QStringLiteral("Є замовлення до видачі на сьгодні"));
    DueToday();
  } else {
    RefreshJournal();
  }
  if (AccessLevel == Access::User) ApplyUserLevel();
  // The cars are filled last; the first month list is read for all clients, whose statement binds
  // no car.
  FillCarFilter();
}

bool TForm1::AdminOnly(const QString& actionName) const {
  QAction* action = actions_.value(actionName);
  return action && adminItems_.contains(action);
}

bool TForm1::CommandAllowed(const QString& actionName) const {
  // Only the User level is refused, and only for actions in adminItems_.
  return !(AccessLevel == Access::User && AdminOnly(actionName));
}

void TForm1::ApplyUserLevel() {
  // Hidden and disabled, so that neither a menu, a button nor a key reaches
  // them; the commands themselves check the level too (double clicks).
  userRestricted_ = true;
  // Separators and the database service menu are among these items and hide too.
  for (QAction* item : std::as_const(adminItems_)) item->setVisible(false);
  UpdateButtons();
}

// ------------------------------------------------------------ filling

SortKind TForm1::SortBoxKind() const {
  // Clamped to 0-4, so an empty box (-1) reads as PaymentState.
  return SortKind(qBound(0, sort_->currentIndex(), 4));
}

void TForm1::FillClientFilter() {
  client_->clear();
  QStringList items{kAllClients};
  items += clients::ClientNames();
  client_->addItems(items);
  // The all-clients entry is always first and selected.
  client_->setCurrentIndex(0);
}

void TForm1::FillCarFilter() {
  car_->clear();
  // The client box's text is passed as it is, the all-clients entry included.
  car_->addItems(LoadCars(client_->currentText()));
  // -1 when there are no cars, which leaves the car text empty.
  car_->setCurrentIndex(car_->count() > 0 ? 0 : -1);
}

MonthFilter TForm1::Filter() const {
  MonthFilter f;
  f.client = client_->currentText();
  f.car = car_->currentText();
  f.orderState = orderState_->currentText();
  f.paymentState = paymentState_->currentText();
  f.monthIndex = month_->currentIndex();
  f.year = year_->value();
  f.sort = SortBoxKind();
  return f;
}

void TForm1::RefreshJournal() {
  // Read on the window's thread through ReadList, without cancel or loading status; a failure
  // propagates to the caller.
  FillList(ReadList(MonthStatement(Filter(), MonthList::ByCar)));
}

void TForm1::ReloadAfterOrderEdit() {
  RunGuarded([this] { FillList(ReadList(MonthStatement(Filter(), MonthList::AfterEdit))); });
}

void TForm1::FillList(const QList<JournalRow>& rows) {
  // One reset replaces all rows, so the selection is lost.
  model_->SetRows(rows);
}

QList<JournalRow> TForm1::ListRows() const {
  return model_->Rows();
}

void TForm1::SortList(SortKind kind) {
  const int selected = SelectedRow();
  const QList<JournalRow>& rows = model_->Rows();
  // The keys come from the model's current rows.
  const QList<int> order =
      SortOrder(kind, int(rows.size()), [&](int i, int column) { return rows[i][column]; });
  // Row k becomes old row order[k]; none leave the list.
  model_->Reorder(order);
  // The selection follows its row: the new position is where its old index stands in order.
  if (selected >= 0) SelectRow(int(order.indexOf(selected)));
}

// ------------------------------------------------------------ clients' windows

std::optional<QString> TForm1::SelectedClient() const {
  const int row = SelectedRow();
  if (row >= 0) return model_->Row(row).value(kClient);
  return std::nullopt;
}

void TForm1::RefillClientFilter() {
  RunGuarded([this] {
    FillClientFilter();
    FillCarFilter();
  });
}

void TForm1::RefillCarFilter() {
  Guarded(this, &TForm1::FillCarFilter);
}

int TForm1::SelectedRow() const {
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  // Single selection, so the first selected row is the only one.
  return selected.isEmpty() ? -1 : selected.first().row();
}

void TForm1::SelectRow(int row) {
  // Out-of-range rows, -1 among them, are ignored and the selection stays.
  if (row < 0 || row >= model_->rowCount()) return;
  list_->setCurrentIndex(model_->index(row, 0));
}

// ------------------------------------------------------------ commands

void TForm1::NewOrder() {
  if (editor_) editor_->OpenNewOrder();
}

void TForm1::OrderCard() {
  // Both an editor and the access level are required, also for a double click.
  if (!editor_ || !CommandAllowed(QStringLiteral("actCard"))) return;
  const int selected = SelectedRow();
  if (selected < 0) {
    ShowWarning(QStringLiteral("Оберіть потрібне замовлення!"));
    return;
  }
  // The selected row's identity is handed to the editor.
  editor_->OpenOrder(RowIdentity(model_->Row(selected)));
}

void TForm1::RunGrouped(const ListStatement& list) {
  // Sorted by the sort box's kind inside the load; a cancel leaves the list unchanged.
  if (std::optional<QList<JournalRow>> rows = LoadList(list, true)) FillList(*rows);
}

void TForm1::AllDebts() {
  RunGrouped(PaymentStateStatement(orders::kDebtState));
}
void TForm1::PaidOrders() {
  RunGrouped(PaymentStateStatement(orders::kPaidState));
}
void TForm1::AllOrders() {
  RunGrouped(AllOrdersStatement());
}
void TForm1::ClientDebts() {
  RunGrouped(ClientDebtsStatement(client_->currentText()));
}

void TForm1::DueToday() {
  // Read on the window's thread without cancel, and sorted after filling through SortList.
  QList<JournalRow> rows = ReadList(DueTodayStatement(Today()));
  FillList(rows);
  if (rows.isEmpty()) ShowInformation(QStringLiteral("Нема видачі"));
  SortList(SortBoxKind());
}

void TForm1::PeriodCommand() {
  // Reset, then shown modally; its viewRequested runs PeriodView while it is open.
  period_->Reset();
  period_->exec();
}

void TForm1::PeriodView() {
  const std::optional<QList<JournalRow>> loaded =
      LoadList(PeriodStatement(period_->From(), period_->To(), period_->Kind()), true);
  if (!loaded) return;
  const QList<JournalRow>& rows = *loaded;
  FillList(rows);
  // Hidden before the message so the message does not sit over it; accept ends exec.
  period_->hide();
  if (rows.isEmpty()) ShowInformation(QStringLiteral("За обраний період замовлень нема"));
  period_->accept();
}

void TForm1::Search() {
  // A pending typing search is dropped, since Enter searches now.
  typing_.stop();
  if (load_->Running()) {
    // Enter while the search for an older text runs: that one stops, this
    // one follows as soon as it has.
    load_->Cancel();
    // A zero timer runs SearchAsTyped on the next event loop pass, which waits in 20 ms steps
    // until the cancelled read ends.
    typing_.start(0);
    return;
  }
  const QString text = SearchText(search_);
  // This one reserved text runs HiddenBackup and never searches.
  if (text == QLatin1String("zapkyt")) {
    HiddenBackup();
    return;
  }
  if (text.isEmpty()) {
    ShowWarning(QStringLiteral("Вкажіть пошуковий запит"));
    search_->setFocus();
    return;
  }
  // A cancelled search leaves the list as it was.
  if (std::optional<QList<JournalRow>> rows = LoadList(SearchStatement(text), true))
    FillList(*rows);
}

void TForm1::SearchAsTyped() {
  const QString text = SearchText(search_);
  // An empty text or the reserved text starts no search while typing.
  if (text.isEmpty() || text == QLatin1String("zapkyt")) return;
  if (load_->Running()) {
    // Tries again every 20 ms until the cancelled read has stopped.
    typing_.start(20);
    return;
  }
  if (std::optional<QList<JournalRow>> rows = LoadList(SearchStatement(text), true))
    FillList(*rows);
}

void TForm1::ExportList() {
  // The sheet takes a copy in date order; the window's list keeps its order.
  ExportJournal(ListRows(), this);
}

void TForm1::HiddenBackup() {
  // An administrator's command like the other archives.
  if (AccessLevel == Access::User || !hiddenBackup_) return;
  hiddenBackup_();
}

void TForm1::ClearSearch() {
  typing_.stop();
  // Clears the text and the list both.
  search_->clear();
  model_->SetRows({});
  search_->setFocus();
}

void TForm1::PasteSearch() {
  // setText does not emit textEdited, so pasting starts no search by itself.
  search_->setText(ClipboardText());
}

void TForm1::FilterBy(int column) {
  const int selected = SelectedRow();
  // Without a selection there is no value to filter by.
  if (selected < 0) return;
  const QList<JournalRow>& rows = model_->Rows();
  const QString value = rows[selected].value(column);
  QList<int> kept;
  int selectedAt = -1;
  // kept holds the positions of matching rows in the current order; the selected row's new index
  // is recorded on the way.
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].value(column) != value) continue;
    if (i == selected) selectedAt = int(kept.size());
    kept.append(i);
  }
  // Rows left out of kept leave the list.
  model_->Reorder(kept);
  SelectRow(selectedAt);
}

void TForm1::DeleteOrder() {
  // Checked here too, since keys and buttons all reach this command.
  if (!CommandAllowed(QStringLiteral("actDelete"))) return;
  const int selected = SelectedRow();
  if (selected < 0) {
    ShowMessage(QStringLiteral("Оберіть потрібне замовлення!"), QStringLiteral("Увага!"),
                MsgIcon::Error);
    return;
  }
  // No is the default button.
  if (ShowMessage(QStringLiteral("Видалити замовлення?"), QStringLiteral("Видалення"),
                  MsgIcon::Question, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  QString error;
  if (!journal::DeleteOrder(RowIdentity(model_->Row(selected)), &error))
    ShowError(error, QStringLiteral("Помилка видалення"));
  // The row leaves the list even after an error; the next filling shows the
  // order again if it is still stored.
  model_->RemoveRow(selected);
}

void TForm1::ToMailList() {
  const int selected = SelectedRow();
  if (selected < 0) {
    ShowMessage(QStringLiteral("Оберіть потрібне замовлення!"), QStringLiteral("Увага!"),
                MsgIcon::Error);
    return;
  }
  if (!AskQuestion(QStringLiteral("Внести в перелік на відправку?"))) return;
  // The order's lines are appended to those gathered before.
  mailLines_ += LoadMailLines(RowIdentity(model_->Row(selected)));
}

void TForm1::ExitCommand() {
  if (!AskQuestion(QStringLiteral("Закінчити роботу з програмою?"))) return;
  close();
  QCoreApplication::quit();
}

void TForm1::Calculator() {
  StartCalculator();
}

void TForm1::Help() {
  OpenHelpFor(this);
}

void TForm1::HomePage() {
  OpenUrl(HomePageUrl());
}

void TForm1::ProfitStatistics() {
  if (profit_ && CommandAllowed(QStringLiteral("actProfit"))) profit_->OpenProfitStatistics();
}

// ------------------------------------------------------------ window

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The list is 25 pixels narrower and 178 lower than the window.
  list_->setGeometry(8, 58, width() - 25, height() - 178);
}

void TForm1::CheckCalculator() {
  // The calculator entry is enabled only when a calculator is found on the computer.
  actions_.value(QStringLiteral("actCalc"))->setEnabled(CalculatorAvailable());
}

void TForm1::changeEvent(QEvent* event) {
  // Checked each time the window becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) CheckCalculator();
  QMainWindow::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The prompt goes with the first key, so that key starts a new text.
    if (search_->text() == kSearchPrompt) search_->clear();
    if (IsEnter(key)) {
      Guarded(this, &TForm1::Search);
      // Enter is consumed so the line edit does not also handle it.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
