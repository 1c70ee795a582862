#pragma once
// TSetupDataSource: the "Data Source Setup" dialog, in which the user picks the serial port, the baud
// rate and the protocol. The main window shows it modally when the configured port cannot be opened
// at connect and when the baud and protocol search gives up.
//
// It lists the ports it is given (the caller passes the ports of this machine that can be opened
// now, see UsablePorts), and the port the settings name (below), in a grid of name and description
// and in the port box; choosing a port in either selects it in the other. OK hands the choice to
// OnApply, which the main window binds to its port and settings record; Cancel and the close box
// change nothing. OK is offered only while a port is chosen; with no baud rate chosen (the current
// rate is not one of the list's) the rate stays.
// The protocol always opens on "NMEA": the search corrects a wrong guess.
//
// The port the settings name is chosen at start, also when they name it by a link to the listed
// node (/dev/serial/by-id/..., a udev rule's /dev/gps0); confirming that port hands back the name the
// settings hold, so a name that survives replugging is not swapped for the kernel's of the day.
// When the list lacks that port (a pseudo-terminal, a network serial port, an adapter unplugged for
// the moment), it is still the port the program is set to: it is offered below the others, chosen,
// so that OK applies a new rate or protocol to it; but not a port that connecting would refuse in
// any case (the system console, a file that is no serial line: CheckPortAllowed).
//
// The caller creates the dialog, runs it modally, and destroys it once the modal loop has ended.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/PortList.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTableWidget;

// The listed ports that `canOpen` accepts (the caller's probe: exclusive open, not busy, permitted).
std::vector<PortInfo> UsablePorts(const std::string& sysRoot, const std::string& devRoot,
                                  const std::function<bool(const PortInfo&)>& canOpen);

class TSetupDataSource : public QDialog {
  Q_OBJECT

 public:
  // The baud rates offered.
  static constexpr uint32_t kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};

  // currentPort / currentPath: the port's stored name ("COM1" or a path) and the device it opens;
  // an entry equal to either is selected. currentBaud: selected in the rate box when offered.
  // sysRoot / devRoot: where the kernel describes the ports and where their nodes are.
  TSetupDataSource(QWidget* owner, std::vector<PortInfo> ports, const std::string& currentPort,
                   const std::string& currentPath, uint32_t currentBaud, const std::string& sysRoot = "/sys",
                   const std::string& devRoot = "/dev");

  // Called by OK with the chosen port (its device path, or the settings' own name for the port they
  // name), rate (empty: keep the current one) and whether SiRF binary (rather than NMEA) was chosen.
  std::function<void(const std::string& port, std::optional<uint32_t> baud, bool sirf)> OnApply;

  // ---- components
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* ComPort = nullptr;
  QComboBox* BaudRate = nullptr;
  QGroupBox* ProtocolRG = nullptr;
  QRadioButton* ProtocolSiRF = nullptr;
  QRadioButton* ProtocolNMEA = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QTableWidget* CommList = nullptr;

  const std::vector<PortInfo>& Ports() const { return ports_; }

  // ---- handlers
  void OkBtnClick();
  void ComPortChange();
  void CommListSelectCell(int row);

 private:
  void UpdateOk();

  std::vector<PortInfo> ports_;
  std::string currentPort_;
  int currentRow_ = -1;  // the row of the port the settings name; -1 when none is listed
  QButtonGroup* protocolGroup_ = nullptr;
};
