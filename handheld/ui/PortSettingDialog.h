#pragma once
// "Port Setting": the serial port, its baud rate and the GPS protocol. OK connects (when no port is
// open) or applies the rate (when one is).
//
// The entry of the port that the port text names is chosen at start: the entry of that text, else
// the entry whose device is the one the text leads to (a link such as /dev/gps0, or "COM1:" for
// ttyS0), else an entry of the port text itself, added below the machine's ports, unless the
// program would refuse that port outright (the system console, a file that is no serial line:
// CheckPortAllowed). Confirming that entry keeps the port text as it is, so the connection stays
// and a name that survives replugging is not swapped for the kernel's of the day.
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <cstdint>
#include <string>
#include <vector>

class HandheldWindow;

class PortSettingDialog : public QDialog {
  Q_OBJECT
 public:
  struct Result {
    bool portChosen = false;  // false when the list had no selection: the port stays as it is
    std::string port;
    int32_t baud = 9600;
    int32_t protocol = 0;
  };

  // `devRoot`: where the device names of the entries and of the port text are nodes; `sysRoot`:
  // where the kernel describes them.
  PortSettingDialog(const std::vector<std::string>& ports, const std::string& portString, int32_t baud,
                    int32_t protocol, QWidget* parent = nullptr, const std::string& devRoot = "/dev",
                    const std::string& sysRoot = "/sys");

  // The choices as OK takes them.
  Result Choice() const;
  // What OK does with them: another port disconnects first, then the rate and protocol are taken and
  // the port is connected, or the new rate applied to the open one. Without a chosen port nothing
  // changes, and a message says why.
  static void Apply(const Result& result, HandheldWindow& window);

  QComboBox* PortList() const { return ports_; }
  QComboBox* BaudList() const { return bauds_; }
  QRadioButton* NmeaButton() const { return nmea_; }
  QRadioButton* SirfButton() const { return sirf_; }

 private:
  QComboBox* ports_;
  QComboBox* bauds_;
  QRadioButton* nmea_;
  QRadioButton* sirf_;
  std::string portString_;
  int portEntry_ = -1;  // the entry of the port that portString_ names; -1 when it names none
};

// Fills a baud list with the five rates in scan order and selects `baud`, or `fallback` when `baud`
// is none of them: a list without a selection would read as a rate of 0.
void FillBaudList(QComboBox* list, int32_t baud, int32_t fallback);
int32_t SelectedBaud(const QComboBox* list, int32_t fallback);
