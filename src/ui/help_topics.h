// The help topic of every screen, list and field that answers F1. Header-only and standalone
// (nothing beyond <array>): it sits with the keys and windows, so every screen names its topics
// without including the help viewer. The numbers keep their help:: names (help::kTopic...), as
// they are the viewer's page numbers.
#pragma once

#include <array>

namespace orb::help {

// Main menu entries.
inline constexpr int kTopicMainSetup = 1000;
inline constexpr int kTopicMainTrack = 2000;
inline constexpr int kTopicMainConfigure = 3000;
inline constexpr int kTopicMainQuit = 4000;

// SETUP menu entries.
inline constexpr int kTopicSetupObservers = 1100;
inline constexpr int kTopicSetupSatellites = 1200;

// Observer editor fields.
inline constexpr int kTopicObserverDescription = 1110;
inline constexpr int kTopicObserverLongitude = 1120;
inline constexpr int kTopicObserverLatitude = 1130;
inline constexpr int kTopicObserverTimeZone = 1140;
inline constexpr int kTopicObserverMinElevation = 1150;
inline constexpr int kTopicObserverHeight = 1160;

// Satellite editor fields.
inline constexpr int kTopicSatelliteName = 1210;
inline constexpr int kTopicSatelliteCatalogNumber = 1215;
inline constexpr int kTopicSatelliteEpochYear = 1220;
inline constexpr int kTopicSatelliteEpochDay = 1225;
inline constexpr int kTopicSatelliteDecayRate = 1230;
inline constexpr int kTopicSatelliteInclination = 1235;
inline constexpr int kTopicSatelliteRightAscension = 1240;
inline constexpr int kTopicSatelliteEccentricity = 1245;
inline constexpr int kTopicSatelliteArgPerigee = 1250;
inline constexpr int kTopicSatelliteMeanAnomaly = 1255;
inline constexpr int kTopicSatelliteMeanMotion = 1260;
inline constexpr int kTopicSatelliteRevolution = 1265;
inline constexpr int kTopicSatelliteBaseFrequency = 1270;

// TRACK menu entries.
inline constexpr int kTopicTrackGraphics = 2100;
inline constexpr int kTopicTrackText = 2600;

// Graphics track set-up choices.
inline constexpr int kTopicGraphicsSetupMap = 2110;
inline constexpr int kTopicGraphicsSetupGlobe = 2115;
inline constexpr int kTopicGraphicsSetupObjects = 2120;
inline constexpr int kTopicGraphicsSetupObserver = 2130;

// Graphics track and its pop-up lists.
inline constexpr int kTopicGraphicsTrack = 2200;
inline constexpr int kTopicSelectMap = 2250;
inline constexpr int kTopicSelectGlobe = 2252;
inline constexpr int kTopicSelectObserver = 2260;

// The next passes list of both tracks and the text track's set-up (P); its pages go on with
// the columns and the notices about the elements.
inline constexpr int kTopicPassList = 2270;

// Text track set-up choices and the text track.
inline constexpr int kTopicTextSetupObject = 2610;
inline constexpr int kTopicTextSetupObserver = 2620;
inline constexpr int kTopicTextSetupPrintAll = 2630;
inline constexpr int kTopicTextTrack = 2700;

// CONFIGURE menu entries.
inline constexpr int kTopicConfigureDisplay = 3100;
inline constexpr int kTopicConfigureSystem = 3200;
inline constexpr int kTopicConfigurePrinter = 3300;

// Display colours, system configuration fields, printer codes.
inline constexpr int kTopicDisplayColours = 3110;
inline constexpr int kTopicSystemObserver = 3210;
inline constexpr int kTopicSystemMap = 3230;
inline constexpr int kTopicSystemGlobe = 3240;
inline constexpr int kTopicSystemSatellites = 3250;
inline constexpr int kTopicSystemDataPath = 3260;
inline constexpr int kTopicSystemMapPath = 3270;
inline constexpr int kTopicSystemMeasures = 3280;
inline constexpr int kTopicSystemTime = 3290;
inline constexpr int kTopicPrinterCodes = 3310;

// Every topic the program asks for; HELP.TXT must hold a page for each.
inline constexpr std::array kAllTopics = {
    kTopicMainSetup,
    kTopicMainTrack,
    kTopicMainConfigure,
    kTopicMainQuit,
    kTopicSetupObservers,
    kTopicSetupSatellites,
    kTopicObserverDescription,
    kTopicObserverLongitude,
    kTopicObserverLatitude,
    kTopicObserverTimeZone,
    kTopicObserverMinElevation,
    kTopicObserverHeight,
    kTopicSatelliteName,
    kTopicSatelliteCatalogNumber,
    kTopicSatelliteEpochYear,
    kTopicSatelliteEpochDay,
    kTopicSatelliteDecayRate,
    kTopicSatelliteInclination,
    kTopicSatelliteRightAscension,
    kTopicSatelliteEccentricity,
    kTopicSatelliteArgPerigee,
    kTopicSatelliteMeanAnomaly,
    kTopicSatelliteMeanMotion,
    kTopicSatelliteRevolution,
    kTopicSatelliteBaseFrequency,
    kTopicTrackGraphics,
    kTopicTrackText,
    kTopicGraphicsSetupMap,
    kTopicGraphicsSetupGlobe,
    kTopicGraphicsSetupObjects,
    kTopicGraphicsSetupObserver,
    kTopicGraphicsTrack,
    kTopicSelectMap,
    kTopicSelectGlobe,
    kTopicSelectObserver,
    kTopicPassList,
    kTopicTextSetupObject,
    kTopicTextSetupObserver,
    kTopicTextSetupPrintAll,
    kTopicTextTrack,
    kTopicConfigureDisplay,
    kTopicConfigureSystem,
    kTopicConfigurePrinter,
    kTopicDisplayColours,
    kTopicSystemObserver,
    kTopicSystemMap,
    kTopicSystemGlobe,
    kTopicSystemSatellites,
    kTopicSystemDataPath,
    kTopicSystemMapPath,
    kTopicSystemMeasures,
    kTopicSystemTime,
    kTopicPrinterCodes,
};

}  // namespace orb::help
