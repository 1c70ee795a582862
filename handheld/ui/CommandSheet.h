#pragma once
// "Trelvisor Command": three pages with their tabs at the bottom. Initialize sends the reset, NMEA
// the message rates (and the switch to NMEA), SiRF the switch to SiRF binary or the new rate. A
// page sends only from its own OK, then closes the sheet; Cancel closes it without sending.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>

class HandheldWindow;

class CommandSheet : public QDialog {
  Q_OBJECT
 public:
  explicit CommandSheet(HandheldWindow& window);

  QTabWidget* Tabs() const { return tabs_; }
  // Initialize page.
  std::array<QRadioButton*, 4> resetButtons{};  // Hot, Warm, Cold, Factory
  QCheckBox* rawTrack = nullptr;
  QCheckBox* developmentData = nullptr;
  QPushButton* initializeOk = nullptr;
  // NMEA page.
  QComboBox* nmeaBaud = nullptr;
  std::array<QSpinBox*, 10> rates{};  // GGA GLL GSA GSV RMC VTG MSS User User User
  QPushButton* nmeaDefault = nullptr;
  QPushButton* nmeaOk = nullptr;
  // SiRF page.
  QComboBox* sirfBaud = nullptr;
  QPushButton* sirfOk = nullptr;

 private:
  QWidget* BuildInitializePage();
  QWidget* BuildNmeaPage();
  QWidget* BuildSirfPage();
  void AddOkCancel(QWidget* page, QPushButton*& ok, int y);
  void InitializeOk();
  void NmeaOk();
  void NmeaDefault();
  void SirfOk();

  HandheldWindow& window_;
  QTabWidget* tabs_;
};
