// Panel, control and menu constants of the resource file plova.uir. Each
// number is the ctrlId property the control carries in its ui/*.ui file;
// the resource tests check that both agree.
#pragma once

// ---- panel resources ----
constexpr int CONFIG = 1;
// These are resource numbers naming a panel in plova.uir, not handles: tarifa passes TARIFF to
// abrir_panel_de_funcion and works on the handle it returns.
constexpr int INFO = 2;
constexpr int MEASURE = 3;
constexpr int MAIN = 4;
constexpr int TARIFF = 5;
// These are declared out of numeric order: MONITOR takes 9 while PROGRESS and RESULTS take 6 and
// 7, and TREND (8), FIND (11) and PORTS (12) come further down. Check the whole file for a free
// number before adding a panel.
constexpr int MONITOR = 9;
constexpr int PROGRESS = 6;
constexpr int RESULTS = 7;

// ---- menu bar resource ----
constexpr int MENUBAR = 1;
// Menu bar and menu item ids are a numbering of their own, apart from the panel numbers above.
constexpr int MENUBAR_LANGUAGE = 2;
constexpr int MENUBAR_LANGUAGE_1 = 3;
constexpr int MENUBAR_LANGUAGE_2 = 4;
constexpr int MENUBAR_INFO = 5;
constexpr int MENUBAR_TOOLS = 10;
constexpr int MENUBAR_TOOLS_MONITOR = 11;
// FIND is 13 and PORTS 12, so item ids do not follow declaration order.
constexpr int MENUBAR_TOOLS_FIND = 13;
constexpr int MENUBAR_TOOLS_PORTS = 12;

// ---- main panel ----
constexpr int MAIN_CONFIG = 3;
// Control ids repeat across panels: 3 is MAIN_CONFIG, CONFIG_ID, MEASURE_REG_18 and TARIFF_MINUTE
// alike. An id names a control only together with the panel handle it is passed with.
constexpr int MAIN_TARIFF = 4;
constexpr int MAIN_READINGS = 5;
constexpr int MAIN_LINK = 6;
constexpr int MAIN_BAUD = 7;
constexpr int MAIN_PORT = 8;
constexpr int MAIN_TCP_PORT = 9;
constexpr int MAIN_ID = 10;
constexpr int MAIN_IP = 11;
constexpr int MAIN_STATE = 12;
constexpr int MAIN_EXIT = 13;
constexpr int MAIN_FRAMING = 14; // the TCP link's framing: 0 Auto, 1 Modbus TCP, 2 RTU over TCP
constexpr int MAIN_RECENT = 15;  // the last five endpoints opened, newest first

// ---- information panel ----
constexpr int INFO_EXIT = 2;
constexpr int INFO_VERSION = 3;

// ---- configuration panel ----
constexpr int CONFIG_ID = 3;
// timer_hora fills these on each tick from the PC's local clock, with the month as 1 to 12 and the
// year in full.
constexpr int CONFIG_PC_HOUR = 4;
constexpr int CONFIG_PC_MINUTE = 5;
constexpr int CONFIG_PC_SECOND = 6;
constexpr int CONFIG_PC_YEAR = 7;
constexpr int CONFIG_PC_MONTH = 8;
constexpr int CONFIG_PC_DAY = 9;
// programar_hora reads these six in the order hour, minute, second, year, month, day, and sends
// nothing when any of them holds no value.
constexpr int CONFIG_HOUR = 10;
constexpr int CONFIG_MINUTE = 11;
constexpr int CONFIG_SECOND = 12;
constexpr int CONFIG_YEAR = 13;
constexpr int CONFIG_MONTH = 14;
constexpr int CONFIG_DAY = 15;
constexpr int CONFIG_SYNC = 16;
constexpr int CONFIG_SEND_SO = 17;
constexpr int CONFIG_SEND_BD = 18;
constexpr int CONFIG_SEND_ID = 19;
constexpr int CONFIG_SEND_CLOCK = 20;
constexpr int CONFIG_SO = 21;
constexpr int CONFIG_BAUD = 22;
constexpr int CONFIG_SERIAL = 23;
constexpr int CONFIG_EXIT = 24;
constexpr int CONFIG_CLOCK_TIMER = 25;
// No id 26 is declared here; ids on a panel are not contiguous, so do not walk them as a range.
constexpr int CONFIG_NOTE = 27;
constexpr int CONFIG_READ_AGAIN = 28;

// ---- measurement panel ----
constexpr int MEASURE_REG_18 = 3;
// The suffix of each MEASURE_REG name is a register number unrelated to its id (3 is REG_18 and 4
// is REG_16), so neither can be derived from the other.
constexpr int MEASURE_REG_16 = 4;
constexpr int MEASURE_REG_52 = 5;
constexpr int MEASURE_REG_58 = 6;
constexpr int MEASURE_REG_56 = 7;
constexpr int MEASURE_REG_348 = 8;
constexpr int MEASURE_REG_342 = 9;
constexpr int MEASURE_REG_336 = 10;
constexpr int MEASURE_REG_330 = 11;
constexpr int MEASURE_REG_324 = 12;
constexpr int MEASURE_REG_318 = 13;
constexpr int MEASURE_REG_312 = 14;
constexpr int MEASURE_REG_306 = 15;
constexpr int MEASURE_REG_288 = 16;
constexpr int MEASURE_REG_264 = 17;
constexpr int MEASURE_REG_20 = 18;
constexpr int MEASURE_REG_54 = 19;
constexpr int MEASURE_REG_36 = 20;
constexpr int MEASURE_REG_42 = 21;
constexpr int MEASURE_REG_40 = 22;
constexpr int MEASURE_REG_38 = 23;
constexpr int MEASURE_REG_28 = 24;
constexpr int MEASURE_REG_34 = 25;
constexpr int MEASURE_REG_32 = 26;
constexpr int MEASURE_REG_30 = 27;
constexpr int MEASURE_REG_26 = 28;
constexpr int MEASURE_REG_24 = 29;
constexpr int MEASURE_REG_22 = 30;
constexpr int MEASURE_REG_14 = 31;
constexpr int MEASURE_STOP = 32;
constexpr int MEASURE_EXIT = 33;
constexpr int MEASURE_POLL_TIMER = 34;
constexpr int MEASURE_TIMER = 38;
constexpr int MEASURE_TEXT_12 = 39;
constexpr int MEASURE_TEXT_13 = 40;
constexpr int MEASURE_TEXT_49 = 41;
constexpr int MEASURE_TEXT_560 = 42;
constexpr int MEASURE_TEXT_50 = 43;
constexpr int MEASURE_TEXT_14 = 44;
// No MEASURE_TEXT takes 45, and the suffixes do not follow the ids.
constexpr int MEASURE_TEXT_563 = 46;
constexpr int MEASURE_TEXT_564 = 47;

// ---- tariff panel ----
constexpr int TARIFF_MINUTE = 3;
// In season mode poner_modo relabels and re-ranges these: HOUR takes the month 1 to 12, MINUTE the
// day 1 to 31, and RATE the day profile 1 to 8. The names follow profile mode.
constexpr int TARIFF_HOUR = 4;
constexpr int TARIFF_RATE = 5;
constexpr int TARIFF_READ = 6;
constexpr int TARIFF_SEND = 7;
constexpr int TARIFF_CLEAR = 8;
constexpr int TARIFF_ADD = 9;
// Read into perfil when a band is added, and when a day profile is sent or read in profile mode;
// limpiaperfil sets it back to 1.
constexpr int TARIFF_PROFILE = 10;
constexpr int TARIFF_TABLE = 11;
constexpr int TARIFF_PROFILE_SHOWN = 12;
// Its value becomes estado_perfil: 0 is profile mode and 1 is season mode.
constexpr int TARIFF_MODE = 13;
constexpr int TARIFF_WEEKEND = 14;
constexpr int TARIFF_WEEKEND_SEND = 15;
constexpr int TARIFF_WEEKEND_READ = 16;
constexpr int TARIFF_EXIT = 17;
constexpr int TARIFF_NOTE_1 = 18;
constexpr int TARIFF_FIELDS = 19;
constexpr int TARIFF_NOTE_2 = 20;

// ---- traffic monitor ----
constexpr int MONITOR_LIST = 2;
constexpr int MONITOR_PAUSE = 3;
constexpr int MONITOR_CLEAR = 4;
constexpr int MONITOR_SAVE = 5;
constexpr int MONITOR_CLOSE = 6;
constexpr int MONITOR_DIRECTION = 7;
constexpr int MONITOR_FUNCTION = 8;
constexpr int MONITOR_HEX = 9;
// These ten carry the tariff prefix although they are declared under the monitor heading; ids from
// 60 up recur on the measurement and trend panels.
constexpr int TARIFF_CALENDAR_TITLE = 60;
constexpr int TARIFF_READ_ALL = 61;
constexpr int TARIFF_SEND_ALL = 62;
constexpr int TARIFF_COMPARE = 63;
constexpr int TARIFF_OPEN_FILE = 64;
constexpr int TARIFF_SAVE_FILE = 65;
constexpr int TARIFF_TAKE_LIST = 66;
constexpr int TARIFF_FLEET_IDS = 67;
constexpr int TARIFF_SEND_FLEET = 68;
constexpr int TARIFF_CALENDAR_STATE = 69;

// ---- progress panel ----
constexpr int PROGRESS_STEP = 2;
constexpr int PROGRESS_BAR = 3;
constexpr int PROGRESS_CANCEL = 4;

// ---- results panel ----
constexpr int RESULTS_TEXT = 2;
constexpr int RESULTS_SAVE_CSV = 3;
constexpr int RESULTS_CLOSE = 4;
// ---- measurement panel: recording and trend ----
constexpr int MEASURE_RECORD = 60;
constexpr int MEASURE_TREND = 61;
constexpr int MEASURE_RECORD_FILE = 62;

// ---- trend window (panel resource 8) ----
constexpr int TREND = 8;
constexpr int TREND_MINUTES = 2;
constexpr int TREND_CLOSE = 3;
constexpr int TREND_NOTE = 4;
// One switch per measurement, named after the first register of its float.
constexpr int TREND_REG_14 = 60;
// From TREND_REG_14 at 60 to TREND_REG_348 at 88, the switch ids run in an order of their own (54
// falls between 30 and 32), unlike the MEASURE_REG ids. Pair a switch with its measurement by
// name, not by arithmetic.
constexpr int TREND_REG_16 = 61;
constexpr int TREND_REG_18 = 62;
constexpr int TREND_REG_20 = 63;
constexpr int TREND_REG_22 = 64;
constexpr int TREND_REG_24 = 65;
constexpr int TREND_REG_26 = 66;
constexpr int TREND_REG_28 = 67;
constexpr int TREND_REG_30 = 68;
constexpr int TREND_REG_54 = 69;
constexpr int TREND_REG_32 = 70;
constexpr int TREND_REG_34 = 71;
constexpr int TREND_REG_36 = 72;
constexpr int TREND_REG_56 = 73;
constexpr int TREND_REG_38 = 74;
constexpr int TREND_REG_40 = 75;
constexpr int TREND_REG_42 = 76;
constexpr int TREND_REG_58 = 77;
constexpr int TREND_REG_52 = 78;
constexpr int TREND_REG_264 = 79;
constexpr int TREND_REG_306 = 80;
constexpr int TREND_REG_318 = 81;
constexpr int TREND_REG_330 = 82;
constexpr int TREND_REG_342 = 83;
constexpr int TREND_REG_288 = 84;
constexpr int TREND_REG_312 = 85;
constexpr int TREND_REG_324 = 86;
constexpr int TREND_REG_336 = 87;
constexpr int TREND_REG_348 = 88;

// ---- find devices (panel resource 11) ----
constexpr int FIND = 11;
// These are the four baud choices, 9600 down to 1200, at ids 2 to 5.
constexpr int FIND_BAUD_9600 = 2;
constexpr int FIND_BAUD_4800 = 3;
constexpr int FIND_BAUD_2400 = 4;
constexpr int FIND_BAUD_1200 = 5;
constexpr int FIND_FIRST = 6;
constexpr int FIND_LAST = 7;
constexpr int FIND_MARGIN = 8;
constexpr int FIND_ONE = 9;
constexpr int FIND_SCAN = 10;
constexpr int FIND_CANCEL = 11;
constexpr int FIND_STATE = 12;
constexpr int FIND_BAR = 13;
constexpr int FIND_LIST = 14;
constexpr int FIND_CHOICE = 15;
constexpr int FIND_USE = 16;
constexpr int FIND_SAVE_CSV = 17;
constexpr int FIND_CLOSE = 18;
constexpr int FIND_BAUD_TITLE = 19;

// ---- serial ports window (panel resource 12) ----
constexpr int PORTS = 12;
constexpr int PORTS_LIST = 2;   // every port the system has, with what it reports
constexpr int PORTS_DEVICE = 3; // the port to assign (its stable name, or its path)
constexpr int PORTS_COM = 4;    // the COM number it is assigned to
constexpr int PORTS_ASSIGN = 5;
constexpr int PORTS_REFRESH = 6;
constexpr int PORTS_CLOSE = 7;
constexpr int PORTS_NOTICE = 8; // what to do, what was done, or why a port is refused
