add_custom_target(firmware DEPENDS kova-setup)
