// The order journal: the main window, its filters, its list and every command
// of its toolbar and menus.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/ClientLinks.h"
#include "app/OrderLinks.h"
#include "app/StartupLinks.h"
#include "app/StatisticsLinks.h"
#include "journal/JournalQueries.h"

namespace journal {
class JournalModel;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;
class QTreeView;
class OffThreadWork;
class TForm27;

// Draws a row's text red when its payment state is exactly "Борг" and
// centres the columns the journal centres.
class JournalRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The option a cell is drawn with (for tests as well as for painting).
  void Style(QStyleOptionViewItem* option, const QModelIndex& index) const {
    initStyleOption(option, index);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TForm1 : public QMainWindow, public JournalView, public JournalClients {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The order editor; without one its commands stay present but disabled.
  void SetOrderEditor(OrderEditorLauncher* editor);
  // The login window, the checks of interrupted work and the splash of the
  // first showing.
  void SetStartup(StartupDuties* startup) { startup_ = startup; }
  // The search text "zapkyt" runs it (an administrator's command).
  void SetHiddenBackup(std::function<void()> backup) { hiddenBackup_ = std::move(backup); }
  // The profit statistics; without them "Прибуток" stays present but disabled.
  void SetProfitStatistics(ProfitStatisticsLauncher* profit);
  // Gives a command of the menus (an action named "act...") that another
  // window carries out, and enables it with its buttons and key. Windows of
  // other folders are wired this way by the program, so that the journal
  // needs none of their classes.
  void SetCommand(const QString& actionName, std::function<void()> command);

  // Whether the first showing has run the start-up duties.
  bool FirstShown() const { return firstShown_; }

  // JournalView: the order editor's closing reload.
  void ReloadAfterOrderEdit() override;

  // JournalClients: what the clients' and cars' windows ask of the journal.
  std::optional<QString> SelectedClient() const override;
  void RefillClientFilter() override;
  void RefillCarFilter() override;

  // The list's rows in list order.
  QList<journal::JournalRow> ListRows() const;
  // Shows these rows in the list as they are. Every command fills the list
  // this way; it stays public because the spreadsheet tests give the list an
  // order that no statement of the journal reads.
  void FillList(const QList<journal::JournalRow>& rows);

  // Reads the rows of a list from its statement. The long lists run it off
  // the window's thread (Esc cancels); tests give a slower reader.
  using ListReader = std::function<QList<journal::JournalRow>(const journal::ListStatement& list)>;
  void SetListReader(ListReader reader) { reader_ = std::move(reader); }

  // "На відправку": the lines collected for the e-mail window so far.
  const QStringList& MailLines() const { return mailLines_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The start-up work of the first showing: the working folder, the database
  // and the login, the upgrade scripts, the splash and the first list. Runs
  // once, from the first show event; an error ends it through the
  // application-wide handler.
  void FirstShow();

  // Filling.
  void RefreshJournal();
  void FillCarFilter();
  void FillClientFilter();
  void SortList(journal::SortKind kind);
  journal::SortKind SortBoxKind() const;

  // Commands.
  void NewOrder();
  void OrderCard();
  void AllDebts();
  void PaidOrders();
  void AllOrders();
  void ClientDebts();
  void DueToday();
  void PeriodCommand();
  void PeriodView();
  void Search();
  void SearchAsTyped();
  void ClearSearch();
  void PasteSearch();
  void FilterBy(int column);
  void DeleteOrder();
  void ToMailList();
  void ExitCommand();
  void Calculator();
  void Help();  // "Посібник користувача"
  void HomePage();
  void ProfitStatistics();
  void HiddenBackup();
  // "Експорт в MS Excel": the list, in date order, in a spreadsheet.
  void ExportList();

  void BuildFilters(QWidget* area);
  void BuildList(QWidget* area);
  void BuildStatusBar();
  // One entry of the menu bar: its menu's path, name, caption, key, command
  // and the level it needs.
  struct MenuEntry;
  // The one-time scripts still to run, behind a progress window.
  void UpgradeDatabase();
  void BuildMenus();
  // The calculator's entry (and its button) enabled by whether one is there.
  void CheckCalculator();
  std::vector<MenuEntry> MenuEntries();
  // The menus of the menu bar made from the entries, the administrator's
  // items noted; hands back each menu under its path.
  QHash<QString, QMenu*> MakeMenuBar(const std::vector<MenuEntry>& entries);
  void BuildListMenu(const QHash<QString, QMenu*>& menus);
  void BuildToolBar();
  // An entry that runs `command`; without one it stays disabled until the
  // program wires in the window that carries it out (SetCommand).
  QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key,
                     std::function<void()> command);
  // FirstShow's work itself, in the order the shop's start-up needs it.
  void FirstShowSteps();
  void RunGrouped(const journal::ListStatement& list);
  // Reads a list through the reader off the window's thread and sorts it by
  // the sort box when `sorted`; nullopt when the user cancelled it (the list
  // is then left as it was).
  std::optional<QList<journal::JournalRow>> LoadList(const journal::ListStatement& list,
                                                     bool sorted);
  // The month list's filters as the boxes stand.
  journal::MonthFilter Filter() const;
  void ShowLoading(bool working);
  // The selected row of the list, -1 when none is.
  int SelectedRow() const;
  void SelectRow(int row);
  void UpdateButtons();
  void Tick();
  // The administrator's commands are refused at the user level by every route.
  bool AdminOnly(const QString& actionName) const;
  bool CommandAllowed(const QString& actionName) const;
  void ApplyUserLevel();

  QTreeView* list_ = nullptr;
  journal::JournalModel* model_ = nullptr;
  OffThreadWork* load_ = nullptr;
  ListReader reader_;
  JournalRowDelegate* delegate_ = nullptr;
  QComboBox* client_ = nullptr;
  QComboBox* car_ = nullptr;
  QComboBox* orderState_ = nullptr;
  QComboBox* paymentState_ = nullptr;
  QComboBox* month_ = nullptr;
  QSpinBox* year_ = nullptr;
  QComboBox* sort_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* panels_[4] = {};
  QTimer clock_;
  QTimer typing_;
  static constexpr int kTypingPauseMs = 300;
  QMenu* popup_ = nullptr;
  QHash<QString, QAction*> actions_;
  QList<QPair<QToolButton*, QAction*>> buttons_;
  QList<QToolButton*> restrictedButtons_;
  bool userRestricted_ = false;
  // The administrator's entries, separators and submenus, hidden at the user level.
  QList<QAction*> adminItems_;
  TForm27* period_ = nullptr;
  StartupDuties* startup_ = nullptr;
  std::function<void()> hiddenBackup_;
  OrderEditorLauncher* editor_ = nullptr;
  ProfitStatisticsLauncher* profit_ = nullptr;
  QStringList mailLines_;
  bool firstShown_ = false;
};
