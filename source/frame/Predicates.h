// Yes/no questions about the current settings: plotter family, command language, dialog state.
#pragma once

// Plotter family
bool IsRZModel();
bool IsBWModel();
bool IsBW3Model();
bool IsMilingModel();
bool IsBWCutModel();
bool IsPrintCutModel();
bool IsCut6Cut7Model();
bool Baudrate384Model();
bool IsSquareTomboModel();
bool IsIllustratorTomboModel();
bool IsTomboModel();
bool IsRepeatTomboModel();
bool IsAutoCutModel();
bool IsFatLineTomboModel();
bool IsMidReviseTomboModel();
bool IsIDAuthenticateTomboModel();

// Ports of a family tag (the settings dialog asks before the tag is stored)
bool HaveSerialPort(const char* plotter);
bool HaveUSBPort(const char* plotter);
bool HaveLANPort(const char* plotter);

// Language, approximation and interface
bool IsTPL2c();
bool IsTPL1c();
bool IsLineApproximation();
bool IsArcApproximation();
bool IsSplineApproximation();
bool IsJapanese();
bool IsRZCutCondition();

// Plot dialog and settings dialog state
bool IsNormalMode();
bool IsTomboMode();
bool IsTileSetupMode();
bool IsTileListMode();
bool IsLayoutTab();
bool IsTilingTab();
bool IsTomboTab();
bool IsPreviewTab();
bool IsColorList();
bool IsLayerList();
bool IsTileList();
bool IsArrowTool();
bool IsDirectArrowTool();
bool IsHandTool();
bool IsZoomTool();
bool IsTurn0();
bool IsTurn90();
bool IsTurn180();
bool IsTurn270();
bool IsMirror();
bool IsLeftBottomOrigin();
bool IsRightBottomOrigin();
bool IsChainLock();
bool IsMediaSelectedList();
bool IsToolSelectedList();
bool IsMediaOrToolSelectedList();
bool IsPlotterTab();
bool IsCommunicationTab();
bool IsPlotDialogTab();
bool IsCautionTab();
bool IsOthersTab();

// Register-mark and plot options
bool IsBWTomboMode();
bool IsSeparationTomboMode();
bool IsBWRepeatTomboMode();
bool IsRZRepeatTomboMode();
bool IsRepeatTomboMode();
bool IsIDAuthenticateTomboMode();
bool IsNkTomboMode();
bool IsMvTomboMode();
bool IsLqTomboMode();
bool IsTomboCrossCut();
bool IsAutoCutMode();
bool IsMicroJoint();
bool IsOffsetJointLength();
bool IsOptimizeStart();
bool IsAvailableBothSideCut();
