// Resource ids of the updater (shared by the resource scripts and the code).
#pragma once

#define IDS_UPDATE_STATUS_MESSAGE 101
#define IDD_PYRELT_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_ADMIN_PASSWORD 130

// Custom resources: the firmware image and the device description built into each copy.
#define IDR_FIRE_WARE 139
#define IDR_FIRE_WARE2 140
#define IDR_FIRE_DEVICEINFO 141

#define IDC_START 1000
#define IDC_EMPTY_TEXT 1001
#define IDC_PASSWORD 1002
#define IDC_ADMIN 1003
#define IDC_OFFER_LABEL 1004
#define IDC_OFFER_PATH 1005
#define IDC_CHOOSE_OFFER 1006
#define IDC_PAYLOAD_LABEL 1007
#define IDC_PAYLOAD_PATH 1008
#define IDC_CHOOSE_PAYLOAD 1009
#define IDC_LOG 1010
#define IDC_PID_LABEL 1011
#define IDC_PID 1012
#define IDC_VID_LABEL 1013
#define IDC_VID 1014
#define IDC_USAGE_PAGE_LABEL 1015
#define IDC_USAGE_PAGE 1016
#define IDC_USAGE_LABEL 1017
#define IDC_USAGE 1018
#define IDC_MI_LABEL 1019
#define IDC_MI 1020
#define IDC_SET 1021
#define IDC_HIDE_WINDOW 1022
